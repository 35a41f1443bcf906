// Attendance figures: rank texts, term progress and shares, box lines, graph slots and levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "attendance/attendance_figures.h"

namespace kelo::attendance {
namespace {

TEST(RankText, EnglishOrdinalsIncludingTheTeens) {
  // The last two digits go before the last one: 111 takes th although 101 takes st. Text that is
  // not a positive whole number, such as 0, -3 or 2x, comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"1", "1 st"},     {"2", "2 nd"},     {"3", "3 rd"},     {"4", "4 th"},     {"11", "11 th"},
      {"12", "12 th"},   {"13", "13 th"},   {"21", "21 st"},   {"22", "22 nd"},   {"23", "23 rd"},
      {"101", "101 st"}, {"111", "111 th"}, {"112", "112 th"}, {"213", "213 th"}, {"1002", "1002 nd"},
      {"0", "0"},        {"", ""},          {"-3", "-3"},      {"2x", "2x"},
  };
  for (const auto& [rank, text] : cases) EXPECT_EQ(rankText(rank), text) << rank;
}

TEST(RankFigure, NoRankBeforeTheHolderArrives) {
  // Zero, a negative number and an empty text all mean no rank and give the dashes; a positive
  // rank is passed through as it is.
  const std::pair<const char*, const char*> cases[] = {{"1", "1"}, {"33", "33"}, {"0", "--"}, {"", "--"}, {"-1", "--"}};
  for (const auto& [rank, figure] : cases) EXPECT_EQ(rankFigure(rank), figure) << rank;
}

TEST(TermProgress, MeasuredAgainstSeventyDays) {
  // From 1 to 70 days the target is 13 x days - 473, 13 being 910 / 70: 45 days give 585 - 473 =
  // 112, and 70 give 437. Beyond 70 it stays at the end, 439, and at zero or less at the start,
  // -471.
  const std::pair<double, float> cases[] = {{45, 112}, {80, 439}, {70, 437}, {0, -471}, {-5, -471}, {1, -460}};
  for (const auto& [days, x] : cases) EXPECT_NEAR(progressTarget(days), x, 0.01) << days;
}

// Builds a term from records alone. The bar tests keep the default 45 days, since the bar's length
// comes from the records and not from this number: two records give 26.
Term term(std::vector<TimeRecord> records, double days = 45) {
  Term t;
  t.days = days;
  t.records = std::move(records);
  return t;
}

// Worked by hand: c0, c2 = records of category 0 and the late count (category 2's records
// plus every flagged record), d1 = runs of category 1, total = records outside category 1 +
// d1; shares (c0 - c2) / total, (d1 - c2) / total, c[k] / total; length min(total, 70) / 70 x 910.
TEST(TermBar, SharesTakeTheLateCountOutOfTheFirstTwoCategories) {
  // One bar: the records, the expected segments as category and share in drawing order, and the
  // length. Category 2 is listed in each case, even with share 0, because its segment is there
  // without any late record.
  struct Case {
    const char* what;
    std::vector<TimeRecord> records;
    std::vector<std::pair<int, double>> shares;
    float length;
  };
  const Case cases[] = {
      {"no records: only the late segment, empty", {}, {{2, 0}}, 0},
      // c0 2, c2 1, total 2: (2 - 1) / 2, 1 / 2; 2 / 70 x 910 = 26.
      {"a flagged arrival moves from its category to the late one",
       {{"A", "07:10:00", false, 0}, {"B", "08:10:00", true, 0}},
       {{0, 0.5}, {2, 0.5}},
       26},
      // c0 1, c2 1, total 1: (1 - 1) / 1 = 0, a segment of no width, then 1 / 1.
      {"a lone flagged arrival leaves its category a segment of no width",
       {{"A", "08:10:00", true, 0}},
       {{0, 0}, {2, 1}},
       13},
      // c0 1, c2 1 (an unflagged late record), total 2: (1 - 1) / 2 = 0, 1 / 2.
      {"late records reduce the first category too",
       {{"A", "07:10:00", false, 0}, {"B", "08:20:00", false, 2}},
       {{0, 0}, {2, 0.5}},
       26},
      // d1 2, c2 1, total 2: (2 - 1) / 2, 1 / 2.
      {"in and out of one day count once; a late day is late",
       {{"A", "07:10:00", false, 1},
        {"A", "16:00:00", false, 1},
        {"B", "08:05:00", true, 1},
        {"B", "16:00:00", false, 1}},
       {{1, 0.5}, {2, 0.5}},
       26},
      // c0 2, c2 2, d1 1, total 3: (2 - 2) / 3 = 0, (1 - 2) / 3 below 0 drawn as 0, 2 / 3.
      {"a share below nothing is drawn with no width",
       {{"A", "08:10:00", true, 0}, {"B", "08:20:00", true, 0}, {"C", "07:00:00", false, 1}},
       {{0, 0}, {1, 0}, {2, 2.0 / 3}},
       39},
      // d1 1, c2 2, total 1: (1 - 2) / 1 drawn as 0, 2 / 1 held at the bar's end.
      {"no segment runs past the bar's end",
       {{"A", "08:10:00", true, 1}, {"A", "16:00:00", true, 1}},
       {{1, 0}, {2, 1}},
       13},
      // c0 1, c2 1, c4 1, total 2: (1 - 1) / 2, 1 / 2, 1 / 2.
      {"a flagged absence is late and stays in its own category",
       {{"A", "00:00:00", true, 4}, {"B", "07:00:00", false, 0}},
       {{0, 0}, {2, 0.5}, {4, 0.5}},
       26},
      {"categories without a record are left out",
       {{"A", "00:00:00", false, 4}, {"B", "00:00:00", false, 3}},
       {{2, 0}, {3, 0.5}, {4, 0.5}},
       26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TermBar bar = termBar(term(c.records));
    // Has to be fatal: the loop below indexes the segments by the number of expected shares.
    ASSERT_EQ(bar.segments.size(), c.shares.size());
    for (size_t i = 0; i < c.shares.size(); ++i) {
      EXPECT_EQ(bar.segments[i].category, c.shares[i].first);
      EXPECT_NEAR(bar.segments[i].share, c.shares[i].second, 1e-9);
    }
    EXPECT_NEAR(bar.length, c.length, 0.01);
  }
}

TEST(TermBar, LengthStopsAtSeventyDays) {
  std::vector<TimeRecord> records;
  // Ninety days of plain arrivals, each with its own date. Unlimited they would give 90 / 70 x 910
  // = 1170; the length is held at 910.
  for (int i = 0; i < 90; ++i) records.push_back({std::to_string(i), "07:00:00", false, 0});
  EXPECT_FLOAT_EQ(termBar(term(records)).length, 910);
}

TEST(BoxLines, InAndOutShowsTheLastTwoTimesOfADay) {
  const Term t = term({{"A", "07:10:00", false, 1}, {"A", "16:00:00", false, 1}, {"B", "07:05:00", false, 1}});
  // Days are counted, not records: the two entries of A form one run and B another, so three
  // records make 2.
  EXPECT_EQ(categoryOneDays(t.records), 2);
  const auto lists = boxLists(t);
  const std::vector<BoxLine> lines = boxLines(1, lists.at(1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].date, "B");
  // B has a single time. It goes to ttimeadd and the place of the later time shows dashes; for A
  // the later time, 16:00, stands in ttime and the earlier in ttimeadd.
  EXPECT_EQ(lines[0].ttime, "--:--:--");
  EXPECT_EQ(lines[0].ttimeadd, "07:05:00");
  EXPECT_EQ(lines[1].date, "A");
  EXPECT_EQ(lines[1].ttime, "16:00:00");
  EXPECT_EQ(lines[1].ttimeadd, "07:10:00");
  EXPECT_EQ(boxCount(1, lists.at(1), t), 2);
}

TEST(BoxLines, OtherCategoriesListEachRecordNewestFirstAndLateOnesTwice) {
  const Term t = term({{"A", "07:10:00", false, 0}, {"B", "08:10:00", true, 0}, {"C", "00:00:00", false, 4}});
  const auto lists = boxLists(t);
  // Three records in two categories make three lists, because the flagged record B is entered
  // under category 2 as well as under its own.
  ASSERT_EQ(lists.size(), 3u);
  const std::vector<BoxLine> arrived = boxLines(0, lists.at(0));
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].date, "B");
  EXPECT_FALSE(arrived[0].showAdd);
  EXPECT_EQ(boxLines(2, lists.at(2))[0].ttime, "08:10:00");
  EXPECT_EQ(boxLines(4, lists.at(4))[0].ttime, "");  // no time
  // The late arrival B still counts among the arrivals in the box. Only the bar takes it out of
  // the first category.
  EXPECT_EQ(boxCount(0, lists.at(0), t), 2);
}

TEST(ShareText, ShareOfTheTermsDaysHeldInRange) {
  // 3 of 45 days is 6.666..., rounded to two decimals, while whole shares show none. 50 of 45
  // would be over 111 and is held at 100. A term of zero or fewer days gives 0 without dividing.
  const std::tuple<int, double, const char*> cases[] = {
      {3, 45, "6.67 %"}, {45, 45, "100 %"}, {50, 45, "100 %"}, {4, 0, "0 %"}, {4, -2, "0 %"}, {0, 20, "0 %"},
  };
  for (const auto& [count, days, text] : cases) EXPECT_EQ(shareText(count, days), text) << count << "/" << days;
}

TEST(GraphSlots, TimesFallOnTheirPanelAndSlot) {
  // Each panel covers half an hour in 30 slots. In the first half the slot is the minute + 1, so
  // 06:29 is slot 30; in the second it is the minute - 29, so 07:59 is slot 30 too. Between five
  // and six, times up to 05:40 share slot 11. Seconds are ignored, and times from eight on get no
  // slot here because theirs depends on the other pieces.
  const std::pair<const char*, std::optional<Slot>> cases[] = {
      {"05:30", Slot{1, 11}},  {"04:50", Slot{1, 21}}, {"05:40", Slot{1, 11}},    {"05:41", Slot{1, 12}},
      {"05:59", Slot{1, 30}},  {"06:00", Slot{2, 1}},  {"06:29", Slot{2, 30}},    {"06:30", Slot{3, 1}},
      {"07:00", Slot{4, 1}},   {"07:59", Slot{5, 30}}, {"05:38:10", Slot{1, 11}}, {"08:00", std::nullopt},
      {"--:--", std::nullopt}, {"", std::nullopt},     {"7:61", std::nullopt},
  };
  for (const auto& [time, slot] : cases) EXPECT_EQ(slotBefore8(time), slot) << time;
}

TEST(GraphSlots, FromEightTheNthPieceTakesSlotNUpToThirty) {
  std::string data;
  // Makes 31 pieces, one for each minute from 08:00 to 08:30, with the minute padded to two
  // digits. With 08:45 added there are two more than the panel has slots.
  for (int m = 0; m < 31; ++m) data += "08:" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "|1||";
  data += "08:45|2||";
  const auto pieces = parseGraph(data);
  ASSERT_EQ(pieces.size(), 32u);
  const auto slots = graphSlots(pieces);
  EXPECT_EQ(slots[0], (Slot{6, 1}));    // 08:00
  EXPECT_EQ(slots[29], (Slot{6, 30}));  // 08:29
  EXPECT_EQ(slots[30], std::nullopt);   // 08:30, the 31st: not drawn
  EXPECT_EQ(slots[31], std::nullopt);
  // Sparse late arrivals: 08:30 is only the second piece from eight.
  const auto sparse = graphSlots(parseGraph("07:50|3||08:29|1||08:30|2||09:10|1||"));
  // Index 0 is 07:50, which is placed by its time, so the counting from eight starts at index 1.
  EXPECT_EQ(sparse[1], (Slot{6, 1}));
  EXPECT_EQ(sparse[2], (Slot{6, 2}));
  // Only the order counts after eight: 09:10 takes the slot right after 08:30, with no gap for the
  // time between.
  EXPECT_EQ(sparse[3], (Slot{6, 3}));
}

// Worked by hand: level = ceil(count / maxg x 100), maxg the largest single count; the bar up
// to 05:40 sums its counts and is full from 100 on.
TEST(GraphLevels, BarsAgainstTheLargestCountTheEarlyOneSumming) {
  // The expected levels name only the bars that are drawn; all other slots must stay at 0, which
  // the count of drawn bars checks.
  struct Case {
    const char* data;
    std::vector<std::pair<Slot, int>> levels;
  };
  const Case cases[] = {
      // maxg 3: slot 11 3 / 3 = 100, then (3 + 2) / 3 = 167, full; 05:45 on slot 16: 1 / 3, 34.
      {"05:20|3||05:35|2||05:45|1||", {{{1, 11}, 100}, {{1, 16}, 34}}},
      {"05:20|3||", {{{1, 11}, 100}}},
      // maxg 4: 4 / 4, 1 / 4, 2 / 4.
      {"07:59|4||08:02|1||08:15|2||", {{{5, 30}, 100}, {{6, 1}, 25}, {{6, 2}, 50}}},
      // maxg 3: 3 / 3, 1 / 3 rounded up.
      {"06:10|3||06:11|1||", {{{2, 11}, 100}, {{2, 12}, 34}}},
      // maxg 2: the summing bar (1 + 1) / 2 = 100, 06:00 2 / 2.
      {"05:01|1||05:02|1||06:00|2||", {{{1, 11}, 100}, {{2, 1}, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const Levels levels = graphLevels(parseGraph(c.data));
    int drawn = 0;
    // Counts every bar above zero over all panels, so a bar in an unexpected slot fails the test
    // even if the listed ones are right.
    for (const auto& panel : levels)
      drawn += static_cast<int>(std::count_if(panel.begin(), panel.end(), [](int l) { return l > 0; }));
    EXPECT_EQ(drawn, static_cast<int>(c.levels.size()));
    for (const auto& [slot, level] : c.levels) {
      // Panels and slots count from 1, the arrays from 0.
      EXPECT_EQ(levels[static_cast<size_t>(slot.panel - 1)][static_cast<size_t>(slot.slot - 1)], level)
          << slot.panel << "/" << slot.slot;
    }
  }
  // Adds up all levels for data whose only timed piece has count 0 and whose other piece has no
  // readable time.
  int sum = 0;
  for (const auto& panel : graphLevels(parseGraph("06:10|0||xx|4||")))
    sum = std::accumulate(panel.begin(), panel.end(), sum);
  EXPECT_EQ(sum, 0);  // no arrivals counted: nothing drawn, no division by zero
}

TEST(GraphMarkers, OwnTimeFromEightSitsOnItsBarAndTheStripFollows) {
  const auto data = parseGraph("07:50|3||08:02|1||08:15|2||");
  // One piece before eight and two after. 06:12 finds its slot from the time alone, 12 + 1 = 13 on
  // panel 2, whereas times from eight are looked up among these pieces.
  EXPECT_EQ(markerSlot("06:12", data), (Slot{2, 13}));
  EXPECT_EQ(markerSlot("08:15", data), (Slot{6, 2}));
  EXPECT_EQ(markerSlot("08:40", data), (Slot{6, 3}));  // no bar of its own: just after the last
  EXPECT_EQ(markerSlot("--:--", data), std::nullopt);
  EXPECT_FLOAT_EQ(scrollTarget(Slot{2, 13}), -729);
  EXPECT_FLOAT_EQ(scrollTarget(Slot{1, 11}), -455);
  EXPECT_FLOAT_EQ(scrollTarget(Slot{6, 2}), -2800);
  // Without a marker the strip goes to the same place as for slot 11 of the first panel, the bar
  // of the earliest arrivals.
  EXPECT_FLOAT_EQ(scrollTarget(std::nullopt), -455);
}

}  // namespace
}  // namespace kelo::attendance
