// Repeated field names of forms.
#include "repeated_fields.h"

#include <unordered_set>

#include "wire/form.h"

namespace school {

// Finds the first form field name given twice: repeatedFieldOf() cuts the body into decoded names,
// and repeatedNameOf() returns the first one its set already holds.
std::optional<std::string> repeatedNameOf(const std::vector<std::string>& names) {
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) return name;
  }
  return std::nullopt;
}

std::optional<std::string> repeatedFieldOf(std::string_view formBody) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= formBody.size()) {
    size_t end = formBody.find('&', start);
    if (end == std::string_view::npos) end = formBody.size();
    const std::string_view piece = formBody.substr(start, end - start);
    // Without a "=" the whole piece is the name, so "a&a=1" repeats "a"; empty pieces, as in
    // "a=1&&b=2", are skipped.
    if (!piece.empty()) names.push_back(wire::urlDecode(piece.substr(0, piece.find('='))));
    start = end + 1;
  }
  return repeatedNameOf(names);
}

}  // namespace school
