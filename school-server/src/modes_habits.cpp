// Habit modes: the habit screen (5), habit and student search (5001, 5002), the scanned
// student lookup (5003), giving habits (5010) and removing a record (5011).
#include <algorithm>

#include "dates.h"
#include "modes.h"
#include "push_notices.h"
#include "texts.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school {
namespace {

// Serves the habit screen and the teacher's actions on habits. Teacher rights come from
// teachersHere, which reads the staff cards linked to the account, not the account's own staff
// number. The search modes and the scanned lookup supply the habit and student ids that
// modeGiveHabits expects, and the transaction number written by record() is what modeRemoveHabit
// takes back. Scores are worked out from the records on each request.
constexpr size_t kMaxSearch = 100;
constexpr size_t kMaxGiven = 500;
// The score a student starts each term with, before deductions.
constexpr int kFullScore = 100;

// A record of the habit screen; the teacher view adds the student's first name after the text.
std::string record(const ModeContext& c, const HabitRecord& h, bool teacherView) {
  return dateText(c, h.day) + "," + clockText(h.minute * 60, false) + "," + std::to_string(h.category) + "," +
         std::to_string(h.habitId) + "," + std::to_string(h.points) + "," + std::to_string(h.tran) + "," +
         plain(h.studentId) + "," + plain(c.tr(h.nameEn, h.nameTh)) +
         (teacherView ? "," + plain(c.tr(h.studentEn, h.studentTh)) : std::string());
}

bool shown(const ModeContext& c, const HabitRecord& h) { return c.access.habitMoment(h.day, h.minute); }

// The term's score counts only the records the screen shows.
int scoreOf(const ModeContext& c, const std::vector<HabitRecord>& records, const Term& t) {
  int score = kFullScore;
  for (const HabitRecord& h : records) {
    if (h.day >= t.firstDay && h.day <= t.lastDay && shown(c, h)) score -= h.points;
  }
  return score;
}

}  // namespace

Reply modeHabits(ModeContext& c) {
  const int today = c.calendar.storedToday();
  std::vector<Term> terms;
  for (const Term& t : c.store.terms()) {
    if (t.firstDay <= today) terms.push_back(t);
  }
  std::vector<std::string> list = {"", updateText(c)};
  std::vector<std::string> graphs, sections;
  for (const LinkedCard& l : c.access.cards()) {
    const bool teacherView = c.access.teacherCard(l.card);
    if (!teacherView && l.card.studentId.empty()) continue;
    auto records = teacherView ? c.store.habitsGiven(l.card.staffId) : c.store.habitsReceived(l.card.studentId);
    std::erase_if(records, [&](const HabitRecord& h) { return !shown(c, h); });
    int good = 0, bad = 0;
    std::vector<std::string> blocks;
    for (const Term& t : terms) {
      std::string block = std::to_string(teacherView ? -1 : scoreOf(c, records, t)) + "," + std::to_string(t.number) +
                          "," + std::to_string(t.yearBe);
      for (const HabitRecord& h : records) {
        if (h.day < t.firstDay || h.day > t.lastDay) continue;
        block += "|" + record(c, h, teacherView);
        (h.category >= 5 ? good : bad) += 1;
      }
      blocks.push_back(block);
    }
    const std::string amount =
        teacherView ? c.tr("Habits given: " + std::to_string(records.size()),
                           "บันทึกพฤติกรรมแล้ว " + std::to_string(records.size()) + " รายการ")
                    : c.tr("Score " + std::to_string(terms.empty() ? kFullScore : scoreOf(c, records, terms.back())),
                           "คะแนน " + std::to_string(terms.empty() ? kFullScore : scoreOf(c, records, terms.back())));
    list.push_back(cardValues(c, l.card) + "|" + plain(l.card.id) + "|" + plain(amount) + "|" +
                   (teacherView ? "3" : "2"));
    graphs.push_back("good|" + std::to_string(good) + "||bad|" + std::to_string(bad) + "||");
    sections.push_back(wire::join(blocks, wire::kRecord));
  }
  list[0] = firstEntry(list.size() - 2);
  return {
      {"habitlist", wire::join(list, wire::kRecord) + std::string(wire::kGraph) + wire::join(graphs, wire::kRecord)},
      {"habitvar", wire::join(sections, wire::kBlock)}};
}

Reply modeSearchHabits(ModeContext& c) {
  const std::string& val = c.val();
  const size_t bar = val.rfind('|');
  const std::string text = bar == std::string::npos ? val : val.substr(0, bar);
  const std::string cat = bar == std::string::npos ? "" : val.substr(bar + 1);
  const bool catOk = cat.empty() || (cat.size() == 1 && cat[0] >= '1' && cat[0] <= '8');
  if (!catOk || text.size() > kMaxSearch) {
    c.refuse("habit search refused");
    return {{"ret", ""}};
  }
  std::vector<std::string> rows;
  for (const HabitType& h : c.store.searchHabits(text, cat.empty() ? 0 : cat[0] - '0')) {
    const std::string r(wire::kRecord);
    rows.push_back(std::to_string(h.id) + r + std::to_string(h.category) + r + plain(h.code) + r +
                   plain(c.tr(h.nameEn, h.nameTh)) + r + std::to_string(h.points));
  }
  return {{"ret", wire::join(rows, wire::kBlock)}};
}

Reply modeSearchStudents(ModeContext& c) {
  if (c.val().size() > kMaxSearch) {
    c.refuse("student search refused");
    return {{"ret", ""}};
  }
  // The students of every classroom the teachers of this device teach, each once.
  constexpr size_t kMaxFound = 60;
  std::vector<std::string> rows, ids;
  for (const std::string& staff : c.access.teachers()) {
    for (const Student& s : c.store.searchStudents(staff, c.val(), kMaxFound)) {
      if (rows.size() == kMaxFound || std::find(ids.begin(), ids.end(), s.id) != ids.end()) continue;
      ids.push_back(s.id);
      rows.push_back(studentRecord(s));
    }
  }
  return {{"ret", wire::join(rows, wire::kField)}};
}

Reply modeScannedStudent(ModeContext& c) {
  const auto s = isToken(c.val(), 64) ? c.store.student(c.val()) : std::nullopt;
  if (!s || !c.access.reaches(*s)) {
    c.refuse("scanned code names no student of this teacher");
    return {{"QR", "-1"}};
  }
  return {{"QR", studentRecord(*s)}};
}

Reply modeGiveHabits(ModeContext& c) {
  std::vector<NewHabitRecord> records;
  std::vector<Student> students;
  const auto entries = wire::split(c.val(), wire::kRecord);
  bool ok = !c.val().empty() && entries.size() <= kMaxGiven;
  for (const std::string& entry : entries) {
    if (!ok) break;
    const auto f = wire::split(entry, wire::kField);
    // habit id | student id | YYYY-MM-DD-HH-MM
    const auto dt = f.size() == 3 ? wire::split(f[2], "-") : std::vector<std::string>{};
    if (dt.size() != 5 || !isInteger(f[0]) || !isToken(f[1], 64) || !isInteger(dt[3]) || !isInteger(dt[4])) {
      ok = false;
      break;
    }
    const auto day = parseIsoDate(dt[0] + "-" + dt[1] + "-" + dt[2]);
    const long long hour = toInteger(dt[3]), minute = toInteger(dt[4]);
    const auto student = c.store.student(f[1]);
    const auto giver = student ? c.access.teacherOf(*student) : std::nullopt;
    if (!day || hour < 0 || hour > 23 || minute < 0 || minute > 59 || !giver) {
      ok = false;
      break;
    }
    const NewHabitRecord r{static_cast<int>(toInteger(f[0])), f[1], *giver, c.calendar.toStored(*day),
                           static_cast<int>(hour * 60 + minute)};
    ok = c.access.habitMoment(r.day, r.minute);
    records.push_back(r);
    students.push_back(*student);
  }
  const auto notice = [&](size_t i, const HabitRecord& h) { return habitGivenNotice(students[i], h); };
  const auto added = ok ? c.store.addHabitRecords(records, notice, c.now()) : std::nullopt;
  if (!added) {
    c.refuse("malformed, unknown or unreached habit entries");
    return {{"ret", "-1"}};
  }
  return {{"ret", std::to_string(added->size())}};
}

// A record is removed by the teacher who gave it, when the screen shows it.
Reply modeRemoveHabit(ModeContext& c) {
  if (isInteger(c.val())) {
    const int64_t tran = toInteger(c.val());
    for (const std::string& staffId : c.access.teachers()) {
      const auto given = c.store.habitsGiven(staffId);
      const auto h = std::find_if(given.begin(), given.end(), [&](const HabitRecord& r) { return r.tran == tran; });
      if (h != given.end() && shown(c, *h) && c.store.removeHabitRecord(tran, staffId)) {
        if (const auto student = c.store.student(h->studentId)) {
          notifyStudent(c, h->studentId, habitRemovedNotice(*student, *h));
        }
        return {{"ret", "1"}};
      }
    }
  }
  c.refuse("habit record not removable");
  return {{"ret", "-1"}};
}

}  // namespace school
