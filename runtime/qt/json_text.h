// JSON text helpers for dumps and the event log.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace runtime {

std::string jsonString(std::string_view s);
std::string jsonNumber(double v);
// {"name": value, ...} from names and values that are already JSON text.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& members);
std::string jsonArray(const std::vector<std::string>& values);  // values are JSON text
std::string jsonStrings(const std::vector<std::string>& texts);  // texts become JSON strings

}  // namespace runtime
