// Habit reply: splitting habitlist, the shown name, semester texts, columns and counters.
#include "habits/habit_reply.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace habit_reply;

TEST(HabitReply, ListAndGraphPartsSplitAtTheirSeparators) {
  std::vector<std::string> list, graph;
  // The doubled bar inside "g1||a" belongs to the graph text and must come through unsplit.
  splitList("0¦upd¦A|1|x|2¦B|2|y|3»g1||a¦g2", list, graph);
  EXPECT_EQ(list, (std::vector<std::string>{"0", "upd", "A|1|x|2", "B|2|y|3"}));
  EXPECT_EQ(graph, (std::vector<std::string>{"g1||a", "g2"}));
  // Without the graph part the card part is still read whole.
  splitList("0¦upd¦A|1|x|2", list, graph);
  EXPECT_EQ(list.size(), 3u);
  // Both vectors still held the first call's results, so this also shows that splitList replaces
  // its outputs instead of appending.
  EXPECT_TRUE(graph.empty());
}

TEST(HabitReply, ShownNameTakesTheSecondAndThirdWords) {
  // The first word is dropped as a title and the name ends before "¯", or the first case would
  // show "Rakdee¯P.4/1". A run of spaces counts as one gap, a fourth word is ignored, and a lone
  // word gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"Miss Suda Rakdee¯P.4/1", "Suda Rakdee"},
      {"เด็กหญิง มะลิ แก้วมณี", "มะลิ แก้วมณี"},
      {"Mr  Chai   Dee Junior", "Chai Dee"},
      {"Solo", ""},
      {"", ""},
  };
  for (const auto& [group, shown] : cases) EXPECT_EQ(shownName(group), shown) << group;
}

TEST(HabitReply, SemesterTextsInBothLanguages) {
  // The header ends at the first "|", so the commas of the records after it do not count.
  const Header h = header("12,2,2569|a,b");
  EXPECT_EQ(h.score, "12");
  EXPECT_FALSE(h.teacherView());
  // The reply holds the Buddhist year; English subtracts 543, so 2569 becomes 2026. A year that is
  // no number is shown unchanged.
  EXPECT_EQ(semesterEn(h), "Semester 2/2026");
  EXPECT_EQ(semesterTh(h), "ภาคเรียน 2 ปีการศึกษา 2569");
  EXPECT_TRUE(header("-1,1,2569").teacherView());
  EXPECT_EQ(semesterEn(header("5,1,soon")), "Semester 1/soon");
}

TEST(HabitReply, CategoriesPickTheirColumn) {
  // Both ends of each range are tried: 1 to 4 go right, 5 to 8 left, and the neighbours 0 and 9
  // nowhere.
  const std::pair<const char*, Column> cases[] = {{"1", Column::Right}, {"4", Column::Right}, {"5", Column::Left},
                                                  {"8", Column::Left},  {"0", Column::None},  {"9", Column::None},
                                                  {"x", Column::None},  {"", Column::None}};
  for (const auto& [category, column] : cases) EXPECT_EQ(columnOf(category), column) << category;
}

TEST(HabitReply, CountersCountGoodRecordsAndSumThePointsOfTheOthers) {
  // The category stays 5 for every record, so the counters are seen to go by points alone: zero
  // points add one to the left, others add their points to the right.
  const auto rec = [](const std::string& points) { return "d,t,5,1," + points + ",9,41001,x"; };
  EXPECT_EQ(counters({rec("0"), rec("0"), rec("3"), rec("2")}).left, 2);
  EXPECT_EQ(counters({rec("0"), rec("0"), rec("3"), rec("2")}).right, 5);
  EXPECT_EQ(counters({}).left, 0);
  // Points that are no number count as 0; a huge sum does not wrap.
  EXPECT_EQ(counters({rec("abc"), "short"}).left, 2);
  // The sum stops at the largest 64-bit value instead of turning negative.
  EXPECT_EQ(counters({rec("9223372036854775807"), rec("5")}).right, 9223372036854775807LL);
}

}  // namespace
}  // namespace kelo
