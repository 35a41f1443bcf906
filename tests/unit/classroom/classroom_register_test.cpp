// Reading the register's lists: day records, statuses, staff fields and day texts.
#include "classroom/classroom_register.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

namespace reg = classroom_register;

// Feeds hand-written record strings to the register's readers, with no app or fixture behind them.
// In these strings a bar parts students, a closing bracket their fields, a star the days and an
// underscore the fields of a day. The readers accept records that are cut short: a missing field
// reads as empty text and a missing status as -1.
TEST(RegisterLists, TheFirstRecordOfTheDayCounts) {
  const std::string days = "2027-01-14_07:50_0_0_0_0_1*2027-01-15_07:42_0_0_0_0_3*2027-01-15_09:00_0_0_0_0_5";
  EXPECT_EQ(reg::status(reg::dayRecord(days, "2027-01-15")), 3);
  EXPECT_EQ(reg::at(reg::dayRecord(days, "2027-01-15"), 1), "07:42");
  EXPECT_TRUE(reg::dayRecord(days, "2027-01-16").empty());
  EXPECT_TRUE(reg::dayRecord("", "2027-01-15").empty());
  EXPECT_EQ(reg::status(reg::dayRecord("2027-01-15_07:42", "2027-01-15")), -1);  // a record without a status
}

TEST(RegisterLists, StudentsSkipEmptyRecordsAndStaffFieldsHaveThreeParts) {
  EXPECT_EQ(reg::students("").size(), 0u);
  // The doubled bar makes an empty record, which is skipped. The second student has only two
  // fields, so asking for its days gives empty text.
  const auto s = reg::students("1]2]a]b]c]d]x||3]4");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(reg::at(s[1], reg::kDays), "");
  EXPECT_TRUE(reg::staff("").empty());
  EXPECT_EQ(reg::staff("10231_Mrs. A")[2], "");
  EXPECT_EQ(reg::staff("10231_Mrs. A_Homeroom teacher")[1], "Mrs. A");
}

TEST(RegisterLists, DayTexts) {
  const CivilDate today{2027, 1, 15};
  struct Case {
    std::string chosen, match, slash;
  };
  // Matching pads and drops the time but does not check the calendar, so 30 February passes
  // through. The slash form keeps the digits as written: 5/3 stays unpadded.
  const Case cases[] = {{"2027-3-5", "2027-03-05", "5/3/2027"},
                        {"2027-03-05 8:30", "2027-03-05", "05/03/2027"},
                        {"2027-02-30", "2027-02-30", "30/02/2027"}};
  EXPECT_EQ(reg::matchDay("", today), "2027-01-15");
  for (const Case& c : cases) {
    EXPECT_EQ(reg::matchDay(c.chosen, today), c.match) << c.chosen;
    EXPECT_EQ(reg::slashDate(c.chosen), c.slash) << c.chosen;
  }
  const std::vector<std::string> months = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
  EXPECT_EQ(reg::headerDate("2027-03-05", months), "05 March 2027");
  // Month 13 has no name in the list, which gives an empty text.
  EXPECT_EQ(reg::headerDate("2027-13-05", months), "");
}

}  // namespace
}  // namespace kelo
