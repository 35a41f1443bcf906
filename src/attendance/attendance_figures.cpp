// Attendance figures: term counts and shares, rank texts, graph slots and levels.
#include "attendance/attendance_figures.h"

#include <algorithm>
#include <cstdint>

#include "wire/number_format.h"
#include "wire/split.h"

namespace kelo::attendance {

// Stops 2 units short of the computed place: 35 days give -471 + 455 - 2 = -18, and 70 days give
// 437. Only more than 70 days reach 439. The final max keeps 0 days at the start instead of at
// -473.
float progressTarget(double days) {
  if (days > kTermDays) return kTermBarEnd;
  const double d = std::max(0.0, days);
  const float target = kTermBarStart + static_cast<float>(d / kTermDays) * kTermBarLength;
  return std::max(kTermBarStart, target - 2);
}

// Records of other categories are skipped without ending a run, so only a change of date between
// category 1 records counts. Dates A, A, B, A give 3, because a date that returns later starts a
// new run. `last` points into `records`, which must stay unchanged meanwhile.
int categoryOneDays(const std::vector<TimeRecord>& records) {
  int days = 0;
  const std::string* last = nullptr;
  for (const TimeRecord& r : records) {
    if (r.category != 1) continue;
    if (!last || *last != r.date) ++days;
    last = &r.date;
  }
  return days;
}

TermBar termBar(const Term& term) {
  std::map<int, int> count;
  // Creates the late entry up front, so the bar has that segment even at 0 and the count[2]
  // lookups in the loop below don't insert into the map being iterated.
  count[2] = 0;
  int total = 0;
  for (const TimeRecord& r : term.records) {
    ++count[r.category];
    if (r.flagged) ++count[2];
    if (r.category != 1) ++total;
  }
  const int days1 = categoryOneDays(term.records);
  total += days1;

  TermBar bar;
  // The length stops growing at 70 units: a total of 35 gives 455, and 70 or more gives the full
  // 910.
  bar.length = static_cast<float>(std::min(total, static_cast<int>(kTermDays))) / kTermDays * kTermBarLength;
  double used = 0;
  for (const auto& [category, n] : count) {
    if (n == 0 && category != 2) continue;
    // The late count is taken out of categories 0 and 1; category 0 may thus keep a segment
    // of no width.
    const int units = category == 0 ? n - count[2] : category == 1 ? days1 - count[2] : n;
    // Eight category 1 runs with one flagged record, plus two category 4 records, total 10. The
    // shares are then 0.7 for category 1, 0.1 for category 2 and 0.2 for category 4.
    const double share = total > 0 ? static_cast<double>(units) / total : 0.0;
    // No segment runs backwards or past the bar's end.
    bar.segments.push_back({category, std::clamp(share, 0.0, 1.0 - used)});
    // The room left shrinks with each segment, so lower category numbers claim theirs first.
    used += bar.segments.back().share;
  }
  return bar;
}

// Only categories that have a record get a key, so a caller must expect missing ones.
std::map<int, std::vector<TimeRecord>> boxLists(const Term& term) {
  std::map<int, std::vector<TimeRecord>> lists;
  for (const TimeRecord& r : term.records) {
    lists[r.category].push_back(r);
    if (r.flagged && r.category != 2) lists[2].push_back(r);
  }
  // Newest first relies on the term holding its records oldest first; nothing is sorted here.
  for (auto& [category, list] : lists) std::reverse(list.begin(), list.end());
  return lists;
}

// Category 1 is counted from the term and not from `list`, whose size would count several records
// of one day separately.
int boxCount(int category, const std::vector<TimeRecord>& list, const Term& term) {
  return category == 1 ? categoryOneDays(term.records) : static_cast<int>(list.size());
}

// Without days the share is 0, which avoids dividing by zero.
std::string shareText(int count, double days) {
  const double share = days > 0 ? std::clamp(count / days * 100, 0.0, 100.0) : 0.0;
  return wire::nf(share) + " %";
}

// Category 1 lines depend on records of one date being adjacent in `list`. The first record finds
// lastDate null and pushes a line, so lines.back() exists when a later one needs it.
std::vector<BoxLine> boxLines(int category, const std::vector<TimeRecord>& list) {
  std::vector<BoxLine> lines;
  const std::string* lastDate = nullptr;
  for (const TimeRecord& r : list) {
    if (category == 1) {
      if (!lastDate || *lastDate != r.date) {
        lines.push_back({r.date, "--:--:--", r.time, true});
      } else {
        // Shifts the times along by one. A run listed as 16:00:00, 12:00:00, 07:30:00 ends with
        // ttime 12:00:00 and ttimeadd 07:30:00.
        lines.back().ttime = lines.back().ttimeadd;
        lines.back().ttimeadd = r.time;
      }
      lastDate = &r.date;
    } else {
      lines.push_back({r.date, r.time == "00:00:00" ? "" : r.time, "", false});
    }
  }
  return lines;
}

std::string rankText(std::string_view rank) {
  const int n = wholeNumber(rank);
  if (n <= 0) return std::string(rank);
  const char* suffix = " th";
  // Numbers ending in 11 to 13 keep " th": 112 leaves 12 and stays " th", while 121 leaves 21 and
  // takes " st".
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = " st";
    if (n % 10 == 2) suffix = " nd";
    if (n % 10 == 3) suffix = " rd";
  }
  return std::to_string(n) + suffix;
}

std::string rankFigure(std::string_view rank) { return wholeNumber(rank) > 0 ? std::string(rank) : "--"; }

// Seconds may be present but are not checked or returned.
std::optional<std::pair<int, int>> clockOf(std::string_view time) {
  const std::vector<std::string_view> parts = wire::splitViews(time, ":");
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  const int hour = wholeNumber(parts[0]);
  const int minute = wholeNumber(parts[1]);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  return std::pair{hour, minute};
}

std::optional<Slot> slotBefore8(std::string_view time) {
  const auto clock = clockOf(time);
  if (!clock) return std::nullopt;
  const auto [hour, minute] = *clock;
  // Times up to minute 40 share slot 11, and later minutes follow on: 05:41 takes slot 12 and
  // 05:59 takes slot 30.
  if (hour < 6) return minute <= 40 ? Slot{1, 11} : Slot{1, minute - 29};
  // From 06:00 each panel covers half an hour at a minute per slot: 06:29 is panel 2 slot 30,
  // 06:30 is panel 3 slot 1.
  if (hour == 6) return minute < 30 ? Slot{2, minute + 1} : Slot{3, minute - 29};
  if (hour == 7) return minute < 30 ? Slot{4, minute + 1} : Slot{5, minute - 29};
  return std::nullopt;
}

std::vector<Arrivals> parseGraph(std::string_view data) {
  std::vector<Arrivals> out;
  for (std::string_view piece : wire::splitViews(data, "||")) {
    if (piece.empty()) continue;
    const std::vector<std::string_view> v = wire::splitViews(piece, "|");
    // A piece without a count, or with a negative one, counts 0 but stays in the list.
    out.push_back({std::string(v[0]), v.size() > 1 ? std::max(0, wholeNumber(v[1])) : 0});
  }
  return out;
}

// The result runs parallel to `data`, with nullopt holding the place of a piece without a slot, so
// callers can use one index for both.
std::vector<std::optional<Slot>> graphSlots(const std::vector<Arrivals>& data) {
  std::vector<std::optional<Slot>> slots;
  int late = 0;
  for (const Arrivals& a : data) {
    const auto clock = clockOf(a.time);
    if (clock && clock->first >= 8) {
      ++late;
      slots.push_back(late <= kSlots ? std::optional<Slot>(Slot{6, late}) : std::nullopt);
    } else {
      slots.push_back(slotBefore8(a.time));
    }
  }
  return slots;
}

// From 08:00 the slot depends on the pieces and not on the clock. With pieces at 08:02 and 08:10,
// a time of 08:10:45 finds slot 2, while 08:05 matches none and takes slot 3. The last slot, 30,
// is the limit.
std::optional<Slot> markerSlot(std::string_view time, const std::vector<Arrivals>& data) {
  const auto clock = clockOf(time);
  if (!clock) return std::nullopt;
  if (clock->first < 8) return slotBefore8(time);
  const std::vector<std::optional<Slot>> slots = graphSlots(data);
  int used = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    if (!slots[i] || slots[i]->panel != 6) continue;
    used = slots[i]->slot;
    if (clockOf(data[i].time) == clock) return slots[i];
  }
  return Slot{6, std::min(used + 1, kSlots)};
}

Levels graphLevels(const std::vector<Arrivals>& data) {
  const std::vector<std::optional<Slot>> slots = graphSlots(data);
  std::array<std::array<std::int64_t, kSlots>, kPanels> value{};
  for (size_t i = 0; i < data.size(); ++i) {
    if (!slots[i]) continue;
    std::int64_t& v = value[static_cast<size_t>(slots[i]->panel - 1)][static_cast<size_t>(slots[i]->slot - 1)];
    // The bar up to 05:40 sums; any other slot holds one piece (a later one of the same
    // minute replaces it).
    v = *slots[i] == Slot{1, 11} ? v + data[i].count : data[i].count;
  }
  // Measured against the largest single count, so the summing bar may be full before its end.
  std::int64_t maxg = 0;
  // Pieces without a slot count towards the maximum too, so they can lower the visible bars.
  for (const Arrivals& a : data) maxg = std::max<std::int64_t>(maxg, a.count);
  Levels levels{};
  // Leaves every bar empty and keeps the division below from dividing by zero.
  if (maxg == 0) return levels;
  for (size_t p = 0; p < value.size(); ++p) {
    for (size_t s = 0; s < value[p].size(); ++s) {
      // Rounding up keeps small counts visible: 1 against a maximum of 250 gives 349 / 250 = 1,
      // while 0 stays 0.
      levels[p][s] = static_cast<int>(std::min<std::int64_t>(100, (100 * value[p][s] + maxg - 1) / maxg));
    }
  }
  return levels;
}

float scrollTarget(std::optional<Slot> own) {
  // Panel 4 slot 10 gives -1680 - 130 = -1810. Panel 1 ends up at the home position and panel 6 at
  // the strip's end, whatever the slot.
  if (!own) return kStripHome;
  const float x = -560.f * static_cast<float>(own->panel - 1) - 13.f * static_cast<float>(own->slot);
  return std::clamp(x, kStripEnd, kStripHome);
}

}  // namespace kelo::attendance
