// Attendance reply: splitting the list, graph and term texts of mode 4 and of its cache.
#include "attendance/attendance_reply.h"

#include <charconv>

#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo::attendance {
namespace {

// Cuts the attendance texts into lists, fields and terms by nested separators, without keeping any
// state. splitTimelist yields the entries, which entryFields and shownName take further;
// termBlocksOf picks one entry's terms and parseTerm reads one of them. Short or malformed input
// mostly ends in empty strings, a fallback number or a skipped record.
double numberOr(std::string_view text, double fallback) { return wire::toNumber(text).value_or(fallback); }

}  // namespace

// Nine characters at most keep the value below the int limit, as 999999999 fits. Text left over
// after the digits is refused, so "12a" gives -1.
int wholeNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return -1;
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && ptr == end && v >= 0 ? v : -1;
}

ListAndGraphs splitTimelist(std::string_view timelist) {
  ListAndGraphs out;
  // Without a graph separator the whole text is the list and graphs stays empty.
  const size_t at = timelist.find(wire::kGraph);
  out.list = wire::split(timelist.substr(0, at), wire::kRecord);
  out.graphs = at == std::string_view::npos ? std::vector<std::string>{}
                                            : wire::split(timelist.substr(at + wire::kGraph.size()), wire::kRecord);
  return out;
}

std::vector<std::string> entryFields(std::string_view entry) {
  std::vector<std::string> fields = wire::split(entry, wire::kField);
  // Short entries are padded so that callers can index up to field 12; longer ones keep their
  // extra fields.
  if (fields.size() < 13) fields.resize(13);
  return fields;
}

std::string shownName(std::string_view field0) {
  const std::vector<std::string_view> values = wire::splitViews(field0, wire::kSub);
  const std::vector<std::string_view> words = wire::splitViews(values[0], " ");
  std::string name;
  // The first word is dropped: "A B C" gives "B C", "A B" gives "B", and a single word gives an
  // empty name.
  if (words.size() > 1) name = words[1];
  if (words.size() > 2) name += " " + std::string(words[2]);
  return name;
}

std::vector<std::string> termBlocksOf(std::string_view timevar, int index) {
  const std::vector<std::string_view> blocks = wire::splitViews(timevar, wire::kBlock);
  // An index out of range or an empty block means no terms, not one blank term.
  if (index < 0 || static_cast<size_t>(index) >= blocks.size() || blocks[static_cast<size_t>(index)].empty()) return {};
  return wire::split(blocks[static_cast<size_t>(index)], wire::kRecord);
}

// Part 0 is the header and the rest are records. "90,1,2567" followed by the record "d,t,,,,1,3"
// gives 90 days, term 1, year 2567 and one flagged record of category 3.
Term parseTerm(std::string_view block) {
  Term term;
  const std::vector<std::string_view> parts = wire::splitViews(block, wire::kField);
  const std::vector<std::string_view> header = wire::splitViews(parts[0], ",");
  term.days = numberOr(header[0], 0);
  if (header.size() > 1) term.number = header[1];
  if (header.size() > 2) term.year = header[2];
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::vector<std::string_view> v = wire::splitViews(parts[i], ",");
    if (v.size() < 7) continue;
    const int category = wholeNumber(v[6]);
    if (category < 0 || category > kMaxCategory) continue;
    // Values 2 to 4 of a record are not kept.
    term.records.push_back(TimeRecord{std::string(v[0]), std::string(v[1]), v[5] == "1", category});
  }
  return term;
}

}  // namespace kelo::attendance
