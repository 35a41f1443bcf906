// Habit reply: splitting the mode 5 values and reading cards, semesters and records.
#include "habits/habit_reply.h"

#include <charconv>
#include <limits>

#include "wire/separators.h"
#include "wire/split.h"

namespace kelo::habit_reply {
namespace {

// Cuts separator-delimited reply text into lists and fields and turns these into numbers, names,
// semester titles and totals. Missing pieces become empty text and unreadable numbers become a
// fallback, so a short record is read without an error.
const std::string kEmpty;

// Tests the limits before adding, since signed overflow is undefined; a sum past either end stays
// at that end.
long long saturatingAdd(long long a, long long b) {
  if (b > 0 && a > std::numeric_limits<long long>::max() - b) return std::numeric_limits<long long>::max();
  if (b < 0 && a < std::numeric_limits<long long>::min() - b) return std::numeric_limits<long long>::min();
  return a + b;
}

}  // namespace

// Cards run up to the first kGraph and graph records from there to the second, if any; text after
// a second mark is dropped.
void splitList(std::string_view habitlist, std::vector<std::string>& list, std::vector<std::string>& graph) {
  const size_t mark = habitlist.find(wire::kGraph);
  const std::string_view cards = habitlist.substr(0, mark);
  list = wire::split(cards, wire::kRecord);
  if (mark == std::string_view::npos) {
    graph.clear();
    return;
  }
  std::string_view rest = habitlist.substr(mark + wire::kGraph.size());
  rest = rest.substr(0, rest.find(wire::kGraph));
  graph = wire::split(rest, wire::kRecord);
}

std::string pieceAt(std::string_view text, std::string_view separator, int index) {
  if (index < 0) return {};
  const auto pieces = wire::splitViews(text, separator);
  return static_cast<size_t>(index) < pieces.size() ? std::string(pieces[static_cast<size_t>(index)]) : std::string();
}

// Returns a reference into fields, or to kEmpty past the end, so the result must not outlive
// fields.
const std::string& fieldAt(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? fields[i] : kEmpty;
}

// The whole text must be one number in range: "12a", " 5", "+5" and empty text all give the
// fallback.
long long number(std::string_view text, long long fallback) {
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && ptr == end && !text.empty() ? v : fallback;
}

// Skips the first word and joins the next two, ignoring repeated spaces: "A B  C D" gives "B C",
// and a single word gives empty text.
std::string shownName(std::string_view nameGroup) {
  const std::string_view first = nameGroup.substr(0, nameGroup.find(wire::kSub));
  std::vector<std::string_view> words;
  for (const std::string_view w : wire::splitViews(first, " ")) {
    if (!w.empty()) words.push_back(w);
  }
  std::string out;
  for (size_t i = 1; i < words.size() && i < 3; ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

Header header(std::string_view block) {
  const std::string_view head = block.substr(0, block.find(wire::kField));
  const auto f = wire::split(head, ",");
  return {fieldAt(f, 0), fieldAt(f, 1), fieldAt(f, 2)};
}

std::string semesterEn(const Header& h) {
  // A year that is no number (or none a calendar could hold) is shown as it came.
  constexpr long long kFar = 1'000'000'000'000;
  const long long year = number(h.year, kFar);
  // Year "2567" is shown as 2024. Unreadable text parses to kFar, fails the range test and is
  // shown unchanged.
  const std::string shown = year > -kFar && year < kFar ? std::to_string(year - 543) : h.year;
  return "Semester " + h.term + "/" + shown;
}

std::string semesterTh(const Header& h) { return "ภาคเรียน " + h.term + " ปีการศึกษา " + h.year; }

// A category outside 1 to 8 gets None, so its record appears in neither column, though counters
// still includes it.
Column columnOf(std::string_view category) {
  const long long c = number(category);
  if (c >= 5 && c <= 8) return Column::Left;
  if (c >= 1 && c <= 4) return Column::Right;
  return Column::None;
}

// Points of 3, 0 and -1 give left 1 and right 2: left counts zero-point records, right sums the
// others.
Counters counters(const std::vector<std::string>& records) {
  Counters c;
  for (const std::string& r : records) {
    const long long points = number(pieceAt(r, ",", static_cast<int>(kPoints)));
    if (points == 0) {
      ++c.left;
    } else {
      c.right = saturatingAdd(c.right, points);
    }
  }
  return c;
}

}  // namespace kelo::habit_reply
