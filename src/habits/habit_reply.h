// Habit reply: the mode 5 values and the "habit" cache split into the screen's lists, and the
// fields of cards, semester headers and habit records read from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::habit_reply {

// `habitlist` is a card part and a graph part joined by "»": the card part split at "¦" into
// `list`, the graph part into `graph`.
void splitList(std::string_view habitlist, std::vector<std::string>& list, std::vector<std::string>& graph);

// Piece `index` of `text` split at `separator`; "" when there is none.
std::string pieceAt(std::string_view text, std::string_view separator, int index);
// Field `i` of `fields`; "" past the end.
const std::string& fieldAt(const std::vector<std::string>& fields, size_t i);

// A whole number written in `text`, or `fallback` when it is not one.
long long number(std::string_view text, long long fallback = 0);

// The name shown for a card entry's name group: the second and third blank-separated words
// of its first sub-field, joined by one blank.
std::string shownName(std::string_view nameGroup);

// Semester header fields (score, term, year in the Buddhist era).
struct Header {
  std::string score;
  std::string term;
  std::string year;
  bool teacherView() const { return score == "-1"; }
};
Header header(std::string_view block);
// "Semester 2/2026" and "ภาคเรียน 2 ปีการศึกษา 2569".
std::string semesterEn(const Header& h);
std::string semesterTh(const Header& h);

// A habit record's fields split at ","; the eight fields of the reply in order, and in the
// giver's view a ninth, the student's first name.
inline constexpr size_t kDate = 0, kTime = 1, kCategory = 2, kHabitId = 3, kPoints = 4, kTran = 5, kStudent = 6,
                        kText = 7, kStudentName = 8;
// Good habits (categories 5 to 8) go to the left column, bad ones (1 to 4) to the right.
enum class Column { None, Left, Right };
Column columnOf(std::string_view category);

// The counters of a semester's records: `left` counts records with points 0, `right` sums the
// points of the others.
struct Counters {
  long long left = 0;
  long long right = 0;
};
Counters counters(const std::vector<std::string>& records);

}  // namespace kelo::habit_reply
