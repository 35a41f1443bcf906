// The modes behind the give-habit panel: student and habit searches, the scanned student and
// giving habits, over real HTTP against the demo school.
#include <algorithm>

#include "calendar.h"
#include "dates.h"
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

using wire::split;

class GiveHabitsTest : public SchoolServerTest {
 protected:
  // Student ids a search by `uid` finds.
  std::vector<std::string> found(const std::string& uid, const std::string& text) {
    // An empty answer means no match and returns before any splitting, so no id is read from an
    // empty record.
    std::vector<std::string> ids;
    const std::string ret = core({{"mode", "5002"}, {"uid", uid}, {"lang", "0"}, {"val", text}})["ret"];
    if (ret.empty()) return ids;
    for (const auto& r : split(ret, wire::kField)) ids.push_back(split(r, wire::kStudent)[0]);
    return ids;
  }
  // Counts the records in the teacher's habit view, over all blocks of its first section. The
  // first field of a block is its heading, hence the minus one: a block that splits into 4 fields
  // holds 3 records.
  size_t given() {
    const auto r = core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}});
    size_t n = 0;
    for (const auto& block : split(split(r["habitvar"], wire::kBlock)[0], wire::kRecord))
      n += split(block, wire::kField).size() - 1;
    return n;
  }
};

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST_F(GiveHabitsTest, StudentSearchFindsEveryKindOfNameWithinTheTeachersClassrooms) {
  // Student 41001 of P.4/1 is Mali Kaewmanee (มะลิ แก้วมณี), called Ploy (พลอย).
  const char* texts[] = {"41001", "Mali", "มะลิ", "Kaewmanee", "แก้วมณี", "Ploy", "พลอย", "มะลิ แก้วมณี", "mali kaew"};
  for (const char* text : texts) {
    // Finding 41001 is not enough: every other id found must also begin with 410, so a search that
    // reached past her classrooms would fail here.
    const auto ids = found("DEMO-TEACHER-01", text);
    EXPECT_TRUE(has(ids, "41001")) << text;
    for (const auto& id : ids) EXPECT_EQ(id.substr(0, 3), "410") << text << ": " << id;
  }
  // M.1/2 is not hers; it is her colleague's.
  EXPECT_TRUE(found("DEMO-TEACHER-01", "12001").empty());
  EXPECT_TRUE(has(found("DEMO-TEACHER-02", "12001"), "12001"));
}

// Percent and underscore are wildcards in SQL LIKE, while ampersand and plus have their own
// meaning in a form body. If either layer gave them that meaning, a text such as "%" could match
// students instead of finding none.
TEST_F(GiveHabitsTest, SearchTextsAreMatchedLiterally) {
  for (const char* text : {"%", "_", "a&b", "+", "Mali+", "\\"}) {
    EXPECT_TRUE(found("DEMO-TEACHER-01", text).empty()) << text;
  }
  const auto record =
      split(core({{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"val", "41001"}})["ret"], wire::kField);
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(split(record[0], wire::kStudent).size(), 8u);
  // The same name finds a student for a teacher, but a parent gets an empty answer.
  EXPECT_EQ(core({{"mode", "5002"}, {"uid", "DEMO-PARENT-01"}, {"val", "Mali"}})["ret"], "");
}

TEST_F(GiveHabitsTest, HabitSearchStaysWithinTheCategory) {
  for (int cat = 1; cat <= 8; ++cat) {
    // The value is the search text, a bar and the category: "|3" has no text and must still list
    // choices, each with 3 as its second field. The last check sends a percent sign without a
    // category and expects nothing.
    const std::string ret =
        core({{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "|" + std::to_string(cat)}})["ret"];
    ASSERT_FALSE(ret.empty()) << cat;
    for (const auto& choice : split(ret, wire::kBlock)) {
      const auto f = split(choice, wire::kRecord);
      ASSERT_EQ(f.size(), 5u);
      EXPECT_EQ(f[1], std::to_string(cat));
    }
  }
  EXPECT_EQ(core({{"mode", "5001"}, {"uid", "DEMO-TEACHER-01"}, {"val", "%|"}})["ret"], "");
}

TEST_F(GiveHabitsTest, ScannedCodeNamesAStudentOfTheSchoolOrNone) {
  const auto qr = [&](const std::string& uid, const std::string& code) {
    return core({{"mode", "5003"}, {"uid", uid}, {"lang", "0"}, {"val", code}})["QR"];
  };
  EXPECT_EQ(split(qr("DEMO-TEACHER-01", "41002"), wire::kStudent)[0], "41002");
  // The last code begins with a valid student id, so it shows that the whole code has to match,
  // not just its start.
  for (const char* code : {"99999", "VRF123", "", "10231", "41002]x"})
    EXPECT_EQ(qr("DEMO-TEACHER-01", code), "-1") << code;
  EXPECT_EQ(qr("DEMO-PARENT-01", "41002"), "-1");
}

// Each of the first four batches opens with a record that is valid by itself, followed by a bad
// one: an unknown student, habit 0, hour 25 or an empty entry. The fifth is a valid record sent by
// a parent. The count is compared after all five, so a batch stored in part would show up as a
// higher number.
TEST_F(GiveHabitsTest, GivingIsAllOrNothing) {
  const size_t before = given();
  const struct {
    const char* uid;
    const char* val;
  } refused[] = {
      {"DEMO-TEACHER-01", "13|41005|2026-03-10-09-15¦13|NOBODY|2026-03-10-09-15"},
      {"DEMO-TEACHER-01", "13|41005|2026-03-10-09-15¦0|41005|2026-03-10-09-15"},
      {"DEMO-TEACHER-01", "13|41005|2026-03-10-09-15¦13|41005|2026-03-10-25-15"},
      {"DEMO-TEACHER-01", "13|41005|2026-03-10-09-15¦"},
      {"DEMO-PARENT-01", "13|41005|2026-03-10-09-15"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(core({{"mode", "5010"}, {"uid", r.uid}, {"val", r.val}})["ret"], "-1") << r.val;
  }
  EXPECT_EQ(given(), before);
  // On success the answer is the number of records stored, here two habits for each of two
  // students.
  EXPECT_EQ(core({{"mode", "5010"},
                  {"uid", "DEMO-TEACHER-01"},
                  {"val",
                   "13|41005|2026-03-10-09-15¦13|41006|2026-03-10-09-15¦1|41005|2026-03-10-09-15¦1|41006|2026-"
                   "03-10-09-15"}})["ret"],
            "4");
  EXPECT_EQ(given(), before + 4);
}

// The giver's view lists the newest record first, each with its student's first name; a student's
// own view keeps its eight fields.
TEST_F(GiveHabitsTest, GivenRecordsComeNewestFirstWithTheStudentsName) {
  // The older record is given first, so a list in the order of giving would fail the check below.
  ASSERT_EQ(core({{"mode", "5010"},
                  {"uid", "DEMO-TEACHER-01"},
                  {"val", "13|41005|2026-03-09-08-00¦13|41006|2026-03-10-09-30"}})["ret"],
            "2");
  // The first name, as the student search lists the student.
  const auto name = [this](const std::string& id) {
    const std::string ret = core({{"mode", "5002"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", id}})["ret"];
    const auto s = split(split(ret, wire::kField)[0], wire::kStudent);
    return s.size() > 3 ? s[3] : std::string();
  };
  const auto r = core({{"mode", "5"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}});
  const auto blocks = split(split(r["habitvar"], wire::kBlock)[0], wire::kRecord);
  const auto records = split(blocks.back(), wire::kField);  // the newest term
  ASSERT_GT(records.size(), 2u);
  std::vector<std::vector<std::string>> fields;
  // Starts at 1 because the first field of a block is its heading, not a record.
  for (size_t i = 1; i < records.size(); ++i) fields.push_back(split(records[i], ","));
  // Finds a record's position by student and time. The nine fields asked for include the student's
  // name at the end, which the student's own view lacks.
  const auto at = [&](const std::string& student, const std::string& time) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].size() == 9 && fields[i][6] == student && fields[i][1] == time) return i;
    }
    ADD_FAILURE() << "no record of " << student << " at " << time;
    return fields.size();
  };
  const size_t later = at("41006", "09:30"), earlier = at("41005", "08:00");
  EXPECT_LT(later, earlier);
  // Compares the day only, because another record of that same day may stand ahead of this one.
  EXPECT_EQ(fields[0][0], fields[later][0]) << "the first record is of the newest day";
  EXPECT_EQ(fields[later][8], name("41006"));
  EXPECT_EQ(fields[earlier][8], name("41005"));

  const auto own = core({{"mode", "5"}, {"uid", "DEMO-STUDENT-01"}, {"lang", "0"}});
  const auto ownRecords = split(split(split(own["habitvar"], wire::kBlock)[0], wire::kRecord).back(), wire::kField);
  for (size_t i = 1; i < ownRecords.size(); ++i) EXPECT_EQ(split(ownRecords[i], ",").size(), 8u) << ownRecords[i];
}

// Records the screen cannot show (later today, in the future, before any term, as written
// before the dates were checked) are neither listed nor counted: the given count and each
// score hold exactly the records the screen shows.
TEST_F(GiveHabitsTest, CountsAndScoresHoldOnlyTheRecordsTheScreenShows) {
  // Builds the calendar from the anchor kept in the store, so that the dates written below are in
  // the form the server reads back.
  const SchoolCalendar calendar(*clock_, static_cast<int>(std::stol(*store_->meta(kCalendarAnchorKey))), true);
  const auto stored = [&](const char* iso) { return calendar.toStored(*parseIsoDate(iso)); };
  // Habit 1 deducts points; 13 deducts none.
  ASSERT_TRUE(store_->addHabitRecords({{1, "41001", "10231", stored("2026-03-10"), 15 * 60},
                                       {1, "41001", "10231", stored("2099-12-31"), 9 * 60},
                                       {13, "41001", "10231", stored("1990-01-01"), 9 * 60},
                                       {1, "41001", "10231", stored("2025-10-20"), 9 * 60}},
                                      [](size_t, const HabitRecord&) { return std::optional<PushNotice>(); },
                                      clock_->now()));
  for (const char* uid : {"DEMO-TEACHER-01", "DEMO-PARENT-01"}) {
    SCOPED_TRACE(uid);
    const auto r = core({{"mode", "5"}, {"uid", uid}, {"lang", "0"}});
    const auto cards = split(split(r["habitlist"], wire::kGraph)[0], wire::kRecord);
    const auto sections = split(r["habitvar"], wire::kBlock);
    // The first two pieces of the list have no section of their own, so section i belongs to card
    // i + 2.
    ASSERT_EQ(sections.size() + 2, cards.size());
    for (size_t i = 0; i < sections.size(); ++i) {
      const auto card = split(cards[i + 2], wire::kField);
      const auto blocks = split(sections[i], wire::kRecord);
      size_t listed = 0;
      int lastScore = 100;
      for (const auto& block : blocks) {
        const auto records = split(block, wire::kField);
        listed += records.size() - 1;
        // The score starts again at 100 for each block while listed runs on, so after the loop
        // lastScore is that of the newest term alone. With blocks of 3 and 2 records, the last two
        // deducting 5 and 10, listed is 5 and lastScore is 85.
        lastScore = 100;
        for (size_t k = 1; k < records.size(); ++k) lastScore -= std::stoi(split(records[k], ",")[4]);
      }
      // A card whose fourth field is 3 shows the number of records given; the others show a score.
      if (card[3] == "3") {
        EXPECT_EQ(card[2], "Habits given: " + std::to_string(listed)) << card[1];
      } else {
        EXPECT_EQ(card[2], "Score " + std::to_string(lastScore)) << card[1];
        // The newest block's heading begins with the score, which must agree with both the card
        // and the sum worked out from the listed records.
        EXPECT_EQ(split(blocks.back(), ",")[0], std::to_string(lastScore)) << card[1];
      }
    }
  }
}

}  // namespace
}  // namespace school::testing
