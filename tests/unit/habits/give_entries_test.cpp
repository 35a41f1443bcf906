// Give entries: uniqueness of the chosen lists, the cross product, the mode 5010 value, the
// class rule, the reply splits and the date texts.
#include "habits/give_entries.h"

#include <gtest/gtest.h>

namespace kelo::give {
namespace {

// The tests share these constants, so one that needs a variant copies first, as later does from
// kRead.
const Student kSuda{"41001", "สุดา", "Suda"}, kArun{"41002", "อรุณ", "Arun"};
const Habit kRead{"3", "5", "R1) Reads", "2027-01-05-08-30"}, kHelp{"4", "6", "H1) Helps", "2027-01-05-08-30"},
    kLate{"9", "1", "L1) Late", "2027-01-06-07-45"};

// Students form the outer loop and habits the inner one, so entries 0 to 2 belong to Suda and
// entry 3 starts Arun. The return value counts what was appended, 2 × 3 = 6, and repeating the
// call adds nothing and returns 0.
TEST(GiveEntries, CombineAppendsEveryStudentWithEveryHabitOnce) {
  std::vector<Entry> pending;
  EXPECT_EQ(combine({kSuda, kArun}, {kRead, kHelp, kLate}, pending), 6);
  ASSERT_EQ(pending.size(), 6u);
  EXPECT_EQ(pending[0].student.user, "41001");
  EXPECT_EQ(pending[0].habit.id, "3");
  EXPECT_EQ(pending[2].habit.id, "9");
  EXPECT_EQ(pending[3].student.user, "41002");
  EXPECT_EQ(combine({kSuda, kArun}, {kRead, kHelp, kLate}, pending), 0);
  EXPECT_EQ(pending.size(), 6u);
}

// The date and time are part of a habit's identity: 08-30 and 09-00 on one day are two entries,
// while an exact repeat is refused.
TEST(GiveEntries, TheSameHabitAtAnotherDateTimeIsAnotherEntry) {
  Habit later = kRead;
  later.datetime = "2027-01-05-09-00";
  std::vector<Entry> pending;
  EXPECT_EQ(combine({kSuda}, {kRead, later}, pending), 2);
  std::vector<Habit> chosen;
  EXPECT_TRUE(addHabit(chosen, kRead));
  EXPECT_FALSE(addHabit(chosen, kRead));
  EXPECT_TRUE(addHabit(chosen, later));
  EXPECT_EQ(chosen.size(), 2u);
}

// Only the user number identifies a student. The second add has other names but the same 41001, so
// it is refused and the first names stay.
TEST(GiveEntries, AStudentIsChosenOnce) {
  std::vector<Student> chosen;
  EXPECT_TRUE(addStudent(chosen, kSuda));
  EXPECT_FALSE(addStudent(chosen, {"41001", "other", "other"}));
  EXPECT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].nameEn, "Suda");
}

// Each entry is habit id, user and date-time joined by bars, with ¦ between entries and none at
// the end. An empty list gives an empty string.
TEST(GiveEntries, SubmitValueForTwoStudentsAndTwoHabits) {
  std::vector<Entry> pending;
  combine({kSuda, kArun}, {kRead, kLate}, pending);
  EXPECT_EQ(submitValue(pending),
            "3|41001|2027-01-05-08-30¦9|41001|2027-01-06-07-45¦3|41002|2027-01-05-08-30¦9|41002|2027-01-06-07-45");
  EXPECT_EQ(submitValue({}), "");
}

// In English the Thai letter before the dot is translated, and an unknown one is dropped with its
// dot, so "ก.3" becomes "3". Thai text passes unchanged. A bare "ป" still yields "P." without a
// number.
TEST(GiveEntries, ClassDisplayRule) {
  struct Case {
    const char* cls;
    int lang;
    const char* shown;
  } const cases[] = {{"ป.4", 0, "P.4"}, {"ป.4", 1, "ป.4"}, {"ม.2", 0, "M.2"}, {"อ.1", 0, "Pre.1"},
                     {"ก.3", 0, "3"},   {"ก.3", 1, "ก.3"}, {"", 0, ""},       {"ป", 0, "P."}};
  for (const Case& c : cases) EXPECT_EQ(findclass(c.cls, c.lang), c.shown) << c.cls << " " << c.lang;
}

TEST(GiveEntries, StudentRecordsAndHabitChoicesSplit) {
  const auto students = studentRecords("41001]2]สุดา]Suda]รักดี]Rakdee]ป.4]1|41002]5]อรุณ]Arun]ใจดี]Jaidee]ม.2]3");
  ASSERT_EQ(students.size(), 2u);
  EXPECT_EQ(students[0].firstTh, "สุดา");
  EXPECT_EQ(students[0].lastEn, "Rakdee");
  EXPECT_EQ(students[1].room, "3");
  EXPECT_TRUE(studentRecords("").empty());
  // Missing trailing fields become empty strings, so a short record can still be read by name.
  const StudentRecord shortOne = studentRecord("41003]7");
  EXPECT_EQ(shortOne.number, "7");
  EXPECT_EQ(shortOne.room, "");

  const auto habits = habitChoices("3¦5¦R1¦Reads a book¦0█9¦1¦L1¦Late¦-2");
  ASSERT_EQ(habits.size(), 2u);
  EXPECT_EQ(habits[1].code, "L1");
  // The sign is dropped for display, so -2 shows as 2, and text that is no number shows as
  // nothing.
  EXPECT_EQ(shownPoints(habits[1].points), "2");
  EXPECT_EQ(shownPoints("x"), "");
  EXPECT_TRUE(habitChoices("").empty());
}

// Single-digit hours and minutes are padded. A missing time, month 13, hour 24, a two-digit year
// or letters give an empty string instead of a partial date.
TEST(GiveEntries, DateTimeTexts) {
  struct Case {
    const char* picked;
    const char* datetime;
  } const cases[] = {{"2027-01-05 8:30", "2027-01-05-08-30"},
                     {"2027-12-31 23:5", "2027-12-31-23-05"},
                     {"2027-01-05", ""},
                     {"2027-13-05 8:30", ""},
                     {"2027-01-05 24:00", ""},
                     {"20-01-25 8:30", ""},
                     {"a-b-c d:e", ""}};
  for (const Case& c : cases) EXPECT_EQ(dateTimeOf(c.picked), c.datetime) << c.picked;
  // The first flag adds 543 to the year, 2027 becoming 2570, and the second keeps its last two
  // digits. With both, the addition comes first, giving 70.
  EXPECT_EQ(shownDate("2027-01-05-08-30", false, false), "05/01/2027");
  EXPECT_EQ(shownDate("2027-01-05-08-30", true, false), "05/01/2570");
  EXPECT_EQ(shownDate("2027-01-05-08-30", false, true), "05/01/27");
  EXPECT_EQ(shownDate("2027-01-05-08-30", true, true), "05/01/70");
  EXPECT_EQ(shownTime("2027-01-05-08-30"), "08:30");
  EXPECT_EQ(shownDate("", false, false), "");
}

}  // namespace
}  // namespace kelo::give
