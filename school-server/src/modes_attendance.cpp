// Attendance mode (4): per card the term blocks of time records and today's arrival graph
// of the whole school.
#include <algorithm>
#include <map>
#include <set>

#include "dates.h"
#include "modes.h"
#include "texts.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school {
namespace {

// Weekdays that are no holiday of the school.
int schoolDays(const ModeContext& c, int from, int to, const std::set<int>& holidays) {
  int n = 0;
  for (int day = from; day <= to; ++day) {
    if (!isWeekend(c.calendar.toCivil(day)) && !holidays.count(day)) ++n;
  }
  return n;
}

// "HH:MM|count||" for every minute with arrivals, earliest first.
std::string arrivalGraph(const std::vector<Arrival>& arrivals) {
  // The ordered map puts the minutes in time order. Seconds are cut off by the division: 28799 /
  // 60 = 479 counts under 07:59, and 28800 / 60 = 480 under 08:00.
  std::map<int, int> perMinute;
  for (const Arrival& a : arrivals) ++perMinute[a.second / 60];
  std::string out;
  for (const auto& [minute, count] : perMinute) {
    out += clockText(minute * 60, false) + "|" + std::to_string(count) + "||";
  }
  return out;
}

std::string termBlock(const ModeContext& c, const Term& term, const std::set<int>& holidays,
                      const std::vector<AttendanceRecord>& records) {
  const int today = c.calendar.storedToday();
  const int last = std::min(term.lastDay, today);
  std::string block = std::to_string(std::max(1, schoolDays(c, term.firstDay, last, holidays))) + "," +
                      std::to_string(term.number) + "," + std::to_string(term.yearBe);
  for (const AttendanceRecord& r : records) {
    if (r.day < term.firstDay || r.day > last || !c.calendar.happened(r.day, r.second)) continue;
    block += "|" + dateText(c, r.day) + "," + clockText(r.second, true) + ",0,0,0," + (r.late ? "1" : "0") + "," +
             std::to_string(r.category);
  }
  return block;
}

}  // namespace

Reply modeAttendance(ModeContext& c) {
  const int today = c.calendar.storedToday();
  auto arrivals = c.store.arrivals(today);
  std::erase_if(arrivals, [&](const Arrival& a) { return !c.calendar.happened(today, a.second); });
  const auto terms = c.store.terms();
  std::set<int> holidays;
  for (const Holiday& h : c.store.holidays()) holidays.insert(h.day);
  const std::string graph = arrivalGraph(arrivals);
  // Arrivals from the school's opening time on are late.
  const int lateFrom = parseClockText(c.store.meta(kOpeningTimeKey).value_or(kDefaultOpeningTime)).value_or(8 * 3600);
  const auto lateCount =
      std::count_if(arrivals.begin(), arrivals.end(), [lateFrom](const Arrival& a) { return a.second >= lateFrom; });
  const std::string total = std::to_string(arrivals.size());
  const std::string onTime = std::to_string(static_cast<long>(arrivals.size()) - lateCount);
  const std::string late = std::to_string(lateCount);
  std::string best = "--:--:--";
  if (!arrivals.empty()) {
    best = clockText(arrivals.front().second, true) + " " +
           plain(c.tr(arrivals.front().firstEn, arrivals.front().firstTh));
  }
  const Term* current = nullptr;
  for (const Term& t : terms) {
    if (t.firstDay <= today) current = &t;
  }

  std::vector<std::string> list = {"", updateText(c)};
  std::vector<std::string> graphs, blocks;
  for (const LinkedCard& l : c.access.cards()) {
    if (l.card.studentId.empty() && l.card.staffId.empty()) continue;
    const auto records = c.store.attendance(l.card.id);
    std::string own = "--:--", rank = "0", lateFlag = "0";
    for (size_t i = 0; i < arrivals.size(); ++i) {
      if (arrivals[i].cardId != l.card.id) continue;
      own = clockText(arrivals[i].second, false);
      rank = std::to_string(i + 1);
      lateFlag = arrivals[i].second >= lateFrom ? "1" : "0";
    }
    int present = 0, absent = 0;
    for (const AttendanceRecord& r : records) {
      if (!current || r.day < current->firstDay || !c.calendar.happened(r.day, r.second)) continue;
      if (r.category == 4) ++absent;
      if ((r.category == 0) || (r.category == 1 && r.second < 12 * 3600)) ++present;
    }
    const std::vector<std::string> fields = {
        cardValues(c, l.card),
        plain(l.card.id),
        number(l.card.balance),
        std::to_string(l.card.type),
        best,
        c.tr("Arrived today: " + total, "มาถึงวันนี้ " + total + " คน"),
        c.tr("On time: " + onTime, "ตรงเวลา " + onTime + " คน"),
        c.tr("Late: " + late, "มาสาย " + late + " คน"),
        own,
        rank,
        c.tr("Present this term: " + std::to_string(present), "มาเรียนภาคนี้ " + std::to_string(present) + " วัน"),
        c.tr("Absent this term: " + std::to_string(absent), "ขาดเรียนภาคนี้ " + std::to_string(absent) + " วัน"),
        lateFlag};
    list.push_back(wire::join(fields, wire::kField));
    graphs.push_back(graph);
    std::vector<std::string> termBlocks;
    for (const Term& t : terms) {
      if (t.firstDay <= today) termBlocks.push_back(termBlock(c, t, holidays, records));
    }
    blocks.push_back(wire::join(termBlocks, wire::kRecord));
  }
  list[0] = firstEntry(list.size() - 2);
  return {{"timelist", wire::join(list, wire::kRecord) + std::string(wire::kGraph) + wire::join(graphs, wire::kRecord)},
          {"timevar", wire::join(blocks, wire::kBlock)}};
}

}  // namespace school
