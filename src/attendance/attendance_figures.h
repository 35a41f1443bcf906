// Attendance figures: a term's counts, shares and progress, rank texts, and the arrival
// graph's slots and bar levels.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attendance/attendance_reply.h"

namespace kelo::attendance {

// The term is measured against 70 days over 910 design units, from x = -471 to 439.
inline constexpr float kTermDays = 70;
inline constexpr float kTermBarLength = 910;
inline constexpr float kTermBarEnd = 439;
inline constexpr float kTermBarStart = kTermBarEnd - kTermBarLength;

// Where the progress bar of a term with `days` stops.
float progressTarget(double days);

// The category 1 records make one line per run of one date ("days1" counts the runs).
int categoryOneDays(const std::vector<TimeRecord>& records);

struct Segment {
  int category;
  double share;  // of the bar's length, 0 to 1
};

// The stacked bar of a term: its length and one segment per category with records, in
// ascending order; category 2 (late) is always there. The total counts every record outside
// category 1 and every run of category 1; the late count (category 2's records and every
// flagged record) is category 2's share and is taken out of category 0's records and
// category 1's runs. Shares lie between 0 and what is left of the bar (all 0 for a term
// without records).
struct TermBar {
  float length = 0;
  std::vector<Segment> segments;
};
TermBar termBar(const Term& term);

// The records of each category box, newest first; flagged records are also in category 2.
std::map<int, std::vector<TimeRecord>> boxLists(const Term& term);
// The count shown in a box head: category 1 counts days, the others records.
int boxCount(int category, const std::vector<TimeRecord>& list, const Term& term);

// One line of a category box. Category 1 gives one line per date run with that run's last
// two times (`ttime` "--:--:--" when it has one); the others a line per record, with an empty
// time for "00:00:00".
struct BoxLine {
  std::string date;
  std::string ttime;
  std::string ttimeadd;
  bool showAdd = false;
};
std::vector<BoxLine> boxLines(int category, const std::vector<TimeRecord>& list);
// That count as a share of the term's days, "12.5 %"; held between 0 and 100 %, and 0 % for
// a term without days.
std::string shareText(int count, double days);

// "1 st", "2 nd", "3 rd", "4 th", "11 th", "21 st", "112 th"; a rank that is not a positive
// whole number is given back as it is.
std::string rankText(std::string_view rank);
// The rank figure beside today's own time: the rank itself, or "--" while the holder has not
// arrived today (the server's rank 0), as the time shows "--:--".
std::string rankFigure(std::string_view rank);

// A place of the graph: panel 1 to 6, slot 1 to 30.
struct Slot {
  int panel = 0;
  int slot = 0;
  bool operator==(const Slot&) const = default;
};
inline constexpr int kPanels = 6;
inline constexpr int kSlots = 30;

// Hour and minute of "HH:MM" or "HH:MM:SS"; nullopt for anything else.
std::optional<std::pair<int, int>> clockOf(std::string_view time);
// The slot of a time before 08:00 (hours before 6 read only the minute); nullopt from 08:00
// on and for text that is no time.
std::optional<Slot> slotBefore8(std::string_view time);

// One piece "HH:MM|count" of the graph data.
struct Arrivals {
  std::string time;
  int count = 0;
};
// The graph data of one entry: pieces joined by "||"; empty pieces are dropped.
std::vector<Arrivals> parseGraph(std::string_view data);
// The slot of each piece on the graph, or nullopt when it has none (past the 30th piece from
// 08:00, or no time). Pieces from 08:00 take the slots of panel 6 in order.
std::vector<std::optional<Slot>> graphSlots(const std::vector<Arrivals>& data);
// The slot of `time` among those pieces: before 08:00 by the table, from 08:00 on the slot
// of the piece of that minute (the slot after the last one used when there is none).
std::optional<Slot> markerSlot(std::string_view time, const std::vector<Arrivals>& data);

// Bar levels, 0 (empty) to 100, by panel and slot: count / largest count, rounded up. The bar
// up to 05:40 sums its pieces and is full at 100.
using Levels = std::array<std::array<int, kSlots>, kPanels>;
Levels graphLevels(const std::vector<Arrivals>& data);

// The strip's x that brings the own marker into view: -560 (panel - 1) - 13 slot, held
// between -2800 and -455; -455 without a marker.
float scrollTarget(std::optional<Slot> own);
inline constexpr float kStripHome = -455;
inline constexpr float kStripEnd = -2800;

}  // namespace kelo::attendance
