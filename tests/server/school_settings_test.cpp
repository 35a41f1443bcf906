// The school's settings as the modes answer them: the opening time that makes arrivals late,
// and a stored holiday that a term's school days leave out.
#include <string>
#include <vector>

#include "calendar.h"
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

using SchoolSettingsTest = SchoolServerTest;

std::vector<std::string> split(const std::string& text, std::string_view separator) {
  std::vector<std::string> out;
  for (const auto& piece : wire::split(text, separator)) out.emplace_back(piece);
  return out;
}

TEST_F(SchoolSettingsTest, TheOpeningTimeDecidesWhoIsLate) {
  const auto attendance = [&] {
    const auto r = core({{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    return split(split(split(r["timelist"], wire::kGraph)[0], wire::kRecord)[2], wire::kField);
  };
  const auto usual = attendance();
  ASSERT_EQ(usual.size(), 13u);
  const std::string total = usual[5].substr(std::string("Arrived today: ").size());
  ASSERT_NE(total, "0");
  EXPECT_NE(usual[7], "Late: " + total) << "the demo has arrivals before 08:00";
  store_->setMeta(kOpeningTimeKey, "05:00");
  const auto early = attendance();
  EXPECT_EQ(early[6], "On time: 0");
  EXPECT_EQ(early[7], "Late: " + total);
  EXPECT_EQ(early[12], "1") << "her own arrival is late too";
}

TEST_F(SchoolSettingsTest, AStoredHolidayIsNoSchoolDayOfItsTerm) {
  const auto daysOfLastTerm = [&] {
    const auto r = core({{"mode", "4"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
    const auto terms = split(split(r["timevar"], wire::kBlock)[0], wire::kRecord);
    return std::stoi(split(terms.back(), ",")[0]);
  };
  const int before = daysOfLastTerm();
  // Yesterday, a Monday of the second term.
  const int yesterday = SchoolCalendar(*clock_, 0, false).civilToday() - 1;
  store_->putHoliday(Holiday{yesterday, "Sports day", "วันกีฬาสี"});
  EXPECT_EQ(daysOfLastTerm(), before - 1);
}

}  // namespace
}  // namespace school::testing
