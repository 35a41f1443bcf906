// JSON text helpers: escaped strings, numbers, arrays and objects for dumps and logs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wire {

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);
// Whole numbers exactly, others in their shortest round-trip form; "null" when not finite.
std::string jsonNumber(double value);
// An array of JSON strings.
std::string jsonList(const std::vector<std::string>& texts);
// An array of values that are already JSON text.
std::string jsonArray(const std::vector<std::string>& values);
// {"name": value, ...} from names and values that are already JSON text.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace wire
