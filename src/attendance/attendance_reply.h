// Attendance reply: the mode 4 reply and the "time" cache split into entries, graphs and terms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::attendance {

// The list part and the graph part of `timelist` ("list » graph"), each split at "¦". The
// list keeps its two header elements (default index, update text).
struct ListAndGraphs {
  std::vector<std::string> list;
  std::vector<std::string> graphs;
};
ListAndGraphs splitTimelist(std::string_view timelist);

// The 13 fields of an attendance entry; missing fields are "".
std::vector<std::string> entryFields(std::string_view entry);
// The shown name: the second and third words of the full name (value 1 of field 0).
std::string shownName(std::string_view field0);

// One time record of a term: date, time ("00:00:00" no time), flag (1: also late) and
// category.
struct TimeRecord {
  std::string date;
  std::string time;
  bool flagged = false;
  int category = 0;
};

struct Term {
  double days = 0;  // the term's day count
  std::string number;
  std::string year;  // academic year, Buddhist era
  std::vector<TimeRecord> records;
};

// The term blocks of entry `index` of `timevar` (blocks at "█", terms at "¦").
std::vector<std::string> termBlocksOf(std::string_view timevar, int index);
// One term block: "days,term,year|record|record...". Records with fewer than seven values
// or a category that is not a whole number from 0 to kMaxCategory are skipped.
Term parseTerm(std::string_view block);

inline constexpr int kMaxCategory = 99;

// A whole number in `text` (no sign, fraction or other text); -1 otherwise.
int wholeNumber(std::string_view text);

}  // namespace kelo::attendance
