// Attendance reply: splitting entries, graphs and terms of mode 4.
#include <gtest/gtest.h>

#include "attendance/attendance_reply.h"
#include "attendance_fixture.h"

namespace kelo::attendance {
namespace {

// Feeds joined reply texts to the splitting functions and checks the pieces, with no screen
// involved. In the list text » parts the entries from the graphs and ¦ parts the items on each
// side; in the terms text █ parts cards, ¦ terms, | records and commas their values.
TEST(AttendanceReply, OneCardAndThreeCards) {
  const std::string one = "0¦Updated¦" + test::timeEntry("Miss Mali Kaewmanee", "41001", "2") + "»06:10|2||";
  const ListAndGraphs a = splitTimelist(one);
  ASSERT_EQ(a.list.size(), 3u);
  EXPECT_EQ(a.list[1], "Updated");
  ASSERT_EQ(a.graphs.size(), 1u);
  EXPECT_EQ(a.graphs[0], "06:10|2||");

  const std::string three = "2¦U¦" + test::timeEntry("Miss A B", "1", "2") + "¦" +
                            test::timeEntry("Mr C D", "T7", "3") + "¦" + test::timeEntry("Mrs E F", "G9", "5") +
                            "»g1¦g2¦g3";
  const ListAndGraphs b = splitTimelist(three);
  ASSERT_EQ(b.list.size(), 5u);
  EXPECT_EQ(b.list[0], "2");
  EXPECT_EQ(b.graphs, (std::vector<std::string>{"g1", "g2", "g3"}));
  // Elements 0 and 1 are the selected index and the update text, so list[3] is the second card's
  // entry.
  const std::vector<std::string> f = entryFields(b.list[3]);
  EXPECT_EQ(f[1], "T7");
  EXPECT_EQ(f[3], "3");
  EXPECT_EQ(f[8], "06:12");
  EXPECT_EQ(shownName(f[0]), "C D");
}

TEST(AttendanceReply, ShortTextsGiveEmptyFields) {
  EXPECT_EQ(splitTimelist("0¦U").graphs.size(), 0u);
  // Two fields are given and the rest are filled with empty texts, so a reader may index up to 12.
  const std::vector<std::string> f = entryFields("Mr X|7");
  ASSERT_EQ(f.size(), 13u);
  EXPECT_EQ(f[12], "");
  EXPECT_EQ(shownName("Mr"), "");
  EXPECT_EQ(shownName("Mr Chai Dee Junior"), "Chai Dee");
}

TEST(AttendanceReply, TermsOfAnEntry) {
  // Card 0 has two terms and card 1 has one; indexes 2 and -1 name no card and give no blocks.
  const std::string var = "45,1,2563|A,07:00:00,0,0,0,0,0¦30,2,2563█10,1,2564|B,07:00:00,0,0,0,1,1|bad|C,1,2,3,4,5,x";
  ASSERT_EQ(termBlocksOf(var, 0).size(), 2u);
  EXPECT_TRUE(termBlocksOf(var, 2).empty());
  EXPECT_TRUE(termBlocksOf(var, -1).empty());
  const Term t = parseTerm(termBlocksOf(var, 1)[0]);
  EXPECT_EQ(t.days, 10);
  EXPECT_EQ(t.number, "1");
  EXPECT_EQ(t.year, "2564");
  ASSERT_EQ(t.records.size(), 1u);  // the malformed records are skipped
  EXPECT_TRUE(t.records[0].flagged);
  EXPECT_EQ(t.records[0].category, 1);
  EXPECT_EQ(parseTerm("").records.size(), 0u);
  EXPECT_EQ(parseTerm("x,,").days, 0);
}

}  // namespace
}  // namespace kelo::attendance
