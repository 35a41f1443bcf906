// Reading the classroom register's lists and the chosen day's texts.
#include "classroom/classroom_register.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "wire/separators.h"
#include "wire/split.h"

namespace kelo::classroom_register {
namespace {

// Turns the register's delimited texts into fields and day texts, keeping no state between calls.
// A student's kDays field goes to dayRecord with a day from matchDay, and the record found goes to
// status for the badge code. headerDate and slashDate make texts for display.
const std::string kNone;

// Year, month and day parts of "Y-M-D" (before any space), as written.
std::vector<std::string> dayParts(const std::string& day) {
  std::vector<std::string> p = wire::split(day.substr(0, day.find(' ')), "-");
  if (p.size() != 3) return {};
  return p;
}

}  // namespace

// Short records need no length check by the caller. The reference to a real field lasts only as
// long as `fields` does.
const std::string& at(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? fields[i] : kNone;
}

std::vector<std::vector<std::string>> students(const std::string& studentList) {
  std::vector<std::vector<std::string>> out;
  if (studentList.empty()) return out;
  for (const std::string& record : wire::split(studentList, wire::kField)) {
    if (record.empty()) continue;
    out.push_back(wire::split(record, wire::kStudent));
  }
  return out;
}

std::vector<std::string> dayRecord(const std::string& dayRecords, const std::string& day) {
  if (dayRecords.empty() || day.empty()) return {};
  // Only the record that matches is split into its fields.
  const std::string_view all(dayRecords);
  size_t start = 0;
  // The last record has no "*" after it, so its end is the text's size and the next start lies
  // past it. For "A*B" the starts are 0 and 2, then 4 ends the loop.
  while (start <= all.size()) {
    const size_t end = std::min(all.find('*', start), all.size());
    const std::string_view record = all.substr(start, end - start);
    if (record.substr(0, record.find('_')) == day) return wire::split(record, "_");
    start = end + 1;
  }
  return {};
}

int status(const std::vector<std::string>& record) {
  const std::string& code = at(record, 6);
  int v = -1;
  const auto r = std::from_chars(code.data(), code.data() + code.size(), v);
  // The whole field must be a number: "3" passes, while "", "3x" and "7" all give -1.
  if (r.ec != std::errc() || r.ptr != code.data() + code.size() || v < 0 || v >= kStatuses) return -1;
  return v;
}

std::vector<std::string> staff(const std::string& field) {
  if (field.empty()) return {};
  std::vector<std::string> f = wire::split(field, "_");
  // Pads missing parts with "" and cuts extra ones, so a non-empty result can be indexed 0 to 2.
  f.resize(3);
  return f;
}

std::string matchDay(const std::string& chosen, const CivilDate& today) {
  if (chosen.empty()) return isoDate(today);
  const std::optional<CivilDate> d = parseDate(chosen);
  return d ? isoDate(*d) : chosen.substr(0, chosen.find(' '));
}

std::string headerDate(const std::string& day, const std::vector<std::string>& months) {
  const std::vector<std::string> p = dayParts(day);
  const std::optional<CivilDate> d = parseDate(day);
  if (p.empty() || !d || months.size() < 12) return "";
  // Day and year come from the text as written; the parsed month picks the name, so month 3 reads
  // months[2].
  return p[2] + " " + months[static_cast<size_t>(d->month - 1)] + " " + p[0];
}

std::string slashDate(const std::string& day) {
  const std::vector<std::string> p = dayParts(day);
  if (p.empty()) return day;
  return p[2] + "/" + p[1] + "/" + p[0];
}

}  // namespace kelo::classroom_register
