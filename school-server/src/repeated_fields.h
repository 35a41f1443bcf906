// Every field of the three endpoints holds one value: a request naming one twice is refused
// rather than answered for either value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace school {

// The first field name that occurs twice in a URL-encoded form body (names compared decoded).
std::optional<std::string> repeatedFieldOf(std::string_view formBody);
// The first name that occurs twice in `names`.
std::optional<std::string> repeatedNameOf(const std::vector<std::string>& names);

}  // namespace school
