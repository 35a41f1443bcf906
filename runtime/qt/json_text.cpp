// JSON text helpers: escaping, numbers, objects and arrays.
#include "json_text.h"

#include <cmath>
#include <cstdio>

namespace runtime {

// Builds JSON fragments as plain strings: jsonString and jsonNumber make single values, and
// jsonObject and jsonArray join fragments that are already JSON. jsonString escapes quotes,
// backslashes and control bytes and passes bytes from 0x20 up unchanged, so UTF-8 text stays
// UTF-8.
std::string jsonString(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

// Whole numbers below 1e15 print without exponent or decimals, others with six significant digits:
// 3.0 gives 3, 0.1234567 gives 0.123457. JSON has no NaN or infinity, so those become null.
std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    // Negative zero prints as -0, which would make equal values differ in a dump.
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Names are escaped here, values are not; order and duplicate names are kept.
std::string jsonObject(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out = "{";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i) out += ',';
    out += jsonString(members[i].first);
    out += ':';
    out += members[i].second;
  }
  return out + "}";
}

std::string jsonArray(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out + "]";
}

std::string jsonStrings(const std::vector<std::string>& texts) {
  std::vector<std::string> values;
  values.reserve(texts.size());
  for (const std::string& t : texts) values.push_back(jsonString(t));
  return jsonArray(values);
}

}  // namespace runtime
