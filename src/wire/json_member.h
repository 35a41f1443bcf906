// JSON member reading: the text of one string member of a JSON object (a Graph lookup reply).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// The decoded value of the top-level member `name` of the JSON object in `json`, when that
// member is a string. Nothing for malformed JSON, a missing member or another kind of value.
std::optional<std::string> jsonStringMember(std::string_view json, std::string_view name);

}  // namespace wire
