// Splitting and joining at separators.
#include "wire/split.h"

#include <algorithm>

namespace wire {
namespace {

// Cuts text at a separator in two passes: one counts the occurrences to size the vector, the other
// cuts. The splitViews that fills a given vector does the work, and the other splitting functions
// go through it. Both passes resume behind the whole separator, so matches don't overlap and the
// count agrees with the cuts.
size_t countOf(std::string_view text, std::string_view separator) {
  if (separator.size() == 1) return static_cast<size_t>(std::count(text.begin(), text.end(), separator[0]));
  size_t count = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, at + separator.size()))
    ++count;
  return count;
}

}  // namespace

void splitViews(std::string_view text, std::string_view separator, std::vector<std::string_view>& pieces) {
  pieces.clear();
  // Has to precede countOf, whose search would not advance past an empty separator.
  if (separator.empty()) {
    pieces.push_back(text);
    return;
  }
  pieces.reserve(countOf(text, separator) + 1);
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // After a trailing separator start equals the text's size, where substr still gives an empty
      // piece.
      pieces.push_back(text.substr(start));
      return;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

std::vector<std::string_view> splitViews(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  splitViews(text, separator, pieces);
  return pieces;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> views;
  splitViews(text, separator, views);
  std::vector<std::string> pieces;
  pieces.reserve(views.size());
  for (std::string_view piece : views) pieces.emplace_back(piece);
  return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Tests the index, not out, so {"", "a"} keeps its leading separator.
    if (i > 0) out += separator;
    out += pieces[i];
  }
  return out;
}

}  // namespace wire
