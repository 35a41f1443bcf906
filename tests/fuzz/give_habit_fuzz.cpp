// Fuzzes the give-habit splits: student records of a search or a scanned code, habit choices,
// their points, the class rule, the picker's date-time and the date texts, and the mode 5010
// value built from what they give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "habits/give_entries.h"
#include "wire/separators.h"
#include "wire/split.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo::give;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<Student> students;
  for (const StudentRecord& s : studentRecords(text)) {
    findclass(s.cls, 0);
    findclass(s.cls, 1);
    addStudent(students, {s.id, s.firstTh, s.firstEn});
  }
  const StudentRecord scanned = studentRecord(text);
  if (scanned.id.find(wire::kStudent) != std::string::npos) std::abort();

  std::vector<Habit> habits;
  const std::string dt = dateTimeOf(text);
  if (!dt.empty() && (dt.size() < 16 || shownDate(dt, true, true).empty() || shownTime(dt).empty())) std::abort();
  for (const HabitChoice& h : habitChoices(text)) {
    shownPoints(h.points);
    addHabit(habits, {h.id, h.category, h.code + ") " + h.name, dt});
  }
  shownDate(text, false, false);
  shownTime(text);

  std::vector<Entry> pending;
  const int added = combine(students, habits, pending);
  if (added != static_cast<int>(pending.size()) || pending.size() > students.size() * habits.size()) std::abort();
  if (combine(students, habits, pending) != 0) std::abort();
  submitValue(pending);
  return 0;
}
