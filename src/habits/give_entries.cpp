// Give entries: the lists' uniqueness rules, the cross product, the mode 5010 value, the reply
// splits and the date texts of the give-habit panel and its pickers.
#include "habits/give_entries.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo::give {
namespace {

// Holds the rules and text conversions of the give-habit panel, with no display and no state kept
// between calls. Replies are split into records by one separator and into fields by the next,
// choices gather in the caller's lists without duplicates, combine crosses them, and submitValue
// turns the result into the text to send. Fields are read by position through this lookup, which
// answers a shared empty string past the end, so a short record yields empty fields. The returned
// reference may point into the vector and must not outlive it.
const std::string& at(const std::vector<std::string>& f, size_t i) {
  static const std::string kNone;
  return i < f.size() ? f[i] : kNone;
}

// The number must fill the whole text: "-5" passes, while "12a", " 12", "+12" and an overflowing
// value fail. Read `out` only after true, since "12a" still writes 12 to it.
bool wholeNumber(std::string_view text, long long& out) {
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool addStudent(std::vector<Student>& list, Student s) {
  // Only the id is compared, so the same id under other names is still a duplicate and the first
  // entry stays as it was.
  if (std::any_of(list.begin(), list.end(), [&](const Student& o) { return o.user == s.user; })) return false;
  list.push_back(std::move(s));
  return true;
}

bool addHabit(std::vector<Habit>& list, Habit h) {
  if (std::any_of(list.begin(), list.end(), [&](const Habit& o) { return o.id == h.id && o.datetime == h.datetime; }))
    return false;
  list.push_back(std::move(h));
  return true;
}

int combine(const std::vector<Student>& students, const std::vector<Habit>& habits, std::vector<Entry>& pending) {
  int added = 0;
  for (const Student& s : students) {
    for (const Habit& h : habits) {
      // The search covers entries pushed earlier in this same call, so repeats within the two
      // input lists collapse too. Two students and three habits with one pair already pending add
      // 5.
      const bool known = std::any_of(pending.begin(), pending.end(), [&](const Entry& e) {
        return e.student.user == s.user && e.habit.id == h.id && e.habit.datetime == h.datetime;
      });
      if (known) continue;
      pending.push_back({s, h});
      ++added;
    }
  }
  return added;
}

std::string submitValue(const std::vector<Entry>& pending) {
  std::vector<std::string> parts;
  for (const Entry& e : pending) {
    parts.push_back(e.habit.id + std::string(wire::kField) + e.student.user + std::string(wire::kField) +
                    e.habit.datetime);
  }
  return wire::join(parts, wire::kRecord);
}

// A text without a dot has no grade: "ป" gives "P." and "4" gives the empty text, since it is read
// as the level.
std::string findclass(std::string_view cls, int lang) {
  if (lang == 1) return std::string(cls);
  const std::vector<std::string> f = wire::split(cls, ".");
  const std::string& level = at(f, 0);
  const std::string& grade = at(f, 1);
  if (level == "ป") return "P." + grade;
  if (level == "ม") return "M." + grade;
  if (level == "อ") return "Pre." + grade;
  return grade;
}

StudentRecord studentRecord(std::string_view text) {
  const std::vector<std::string> f = wire::split(text, wire::kStudent);
  // Filled by position, so the member order of StudentRecord must follow the field order of the
  // text. "a]b" sets id and number and leaves the rest empty.
  return {at(f, 0), at(f, 1), at(f, 2), at(f, 3), at(f, 4), at(f, 5), at(f, 6), at(f, 7)};
}

std::vector<StudentRecord> studentRecords(std::string_view ret) {
  std::vector<StudentRecord> out;
  if (ret.empty()) return out;
  for (const std::string& r : wire::split(ret, wire::kField)) {
    // Empty pieces are skipped, so a trailing separator adds no blank student.
    if (!r.empty()) out.push_back(studentRecord(r));
  }
  return out;
}

std::vector<HabitChoice> habitChoices(std::string_view ret) {
  std::vector<HabitChoice> out;
  if (ret.empty()) return out;
  for (const std::string& r : wire::split(ret, wire::kBlock)) {
    if (r.empty()) continue;
    const std::vector<std::string> f = wire::split(r, wire::kRecord);
    out.push_back({at(f, 0), at(f, 1), at(f, 2), at(f, 3), at(f, 4)});
  }
  return out;
}

std::string shownPoints(std::string_view points) {
  long long v = 0;
  // The smallest long long is refused because its negation does not fit the type. Otherwise "5"
  // shows "-5" and "-3" shows "3".
  if (!wholeNumber(points, v) || v == std::numeric_limits<long long>::min()) return {};
  return std::to_string(-v);
}

std::string dateTimeOf(std::string_view picked) {
  const std::vector<std::string> halves = wire::split(picked, " ");
  if (halves.size() != 2) return {};
  const std::vector<std::string> date = wire::split(halves[0], "-");
  const std::vector<std::string> time = wire::split(halves[1], ":");
  if (date.size() != 3 || time.size() != 2) return {};
  long long y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (!wholeNumber(date[0], y) || !wholeNumber(date[1], mo) || !wholeNumber(date[2], d) || !wholeNumber(time[0], h) ||
      !wholeNumber(time[1], mi))
    return {};
  // These limits also keep each value within int for the casts below, and the year at four digits.
  if (y < 1000 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59) return {};
  return std::to_string(y) + "-" + wire::ZeroPad(static_cast<int>(mo)) + "-" + wire::ZeroPad(static_cast<int>(d)) +
         "-" + wire::ZeroPad(static_cast<int>(h)) + "-" + wire::ZeroPad(static_cast<int>(mi));
}

std::string shownDate(std::string_view datetime, bool buddhist, bool shortYear) {
  const std::vector<std::string> f = wire::split(datetime, "-");
  long long y = 0;
  if (f.size() < 3 || !wholeNumber(f[0], y)) return {};
  // The era is shifted before the year is shortened: 2027 becomes 2570, then "70". Day and month
  // are copied as text, so their leading zeros survive.
  if (buddhist) y += 543;
  std::string year = std::to_string(y);
  if (shortYear) year = wire::ZeroPad(static_cast<int>(y % 100));
  return f[2] + "/" + f[1] + "/" + year;
}

std::string shownTime(std::string_view datetime) {
  const std::vector<std::string> f = wire::split(datetime, "-");
  // A text holding only a date has three parts and gives "", while "2027-01-05-08-30" gives
  // "08:30".
  if (f.size() < 5) return {};
  return f[3] + ":" + f[4];
}

}  // namespace kelo::give
