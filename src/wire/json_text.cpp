// JSON text helpers: escaping, numbers, arrays and objects.
#include "json_text.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "wire/number_text.h"

namespace wire {

// Only the quote, the backslash and bytes below 0x20 are rewritten; the two extra bytes reserved
// hold the surrounding quotes.
std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative, pass the c < 0x20 test and
  // index kHex out of range.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string jsonNumber(double value) {
  // JSON has no literal for infinity or NaN, and shortestText takes finite values only.
  if (!std::isfinite(value)) return "null";
  // The bound keeps the cast within int64_t; 1e15 itself goes on to shortestText and gives
  // "1e+15".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<int64_t>(value));  // -0.0 becomes 0
  }
  return shortestText(value);
}

std::string jsonList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    out += jsonString(texts[i]);
  }
  return out + "]";
}

// Elements go in verbatim, so a string must have passed through jsonString first.
std::string jsonArray(const std::vector<std::string>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += values[i];
  }
  return out + "]";
}

// Names are escaped here, values are not; members keep their order, and a repeated name is written
// twice.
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

}  // namespace wire
