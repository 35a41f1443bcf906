// Reply texts.
#include "texts.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace school {

std::string number(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", rounded == 0 ? 0.0 : rounded);
  std::string out = buf;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

std::string plain(std::string_view text) {
  static constexpr std::string_view kMulti[] = {"\u00A6", "\u2192", "\u00BB", "\u2588", "\u00AF"};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (std::string_view sep : kMulti) {
      if (text.substr(i, sep.size()) == sep) {
        out += ' ';
        i += sep.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = text[i];
    out += (c == '|' || c == ']' || c == ',' || c == '*' || c == '_' || static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    ++i;
  }
  return out;
}

bool isToken(std::string_view text, size_t maxSize) {
  if (text.empty() || text.size() > maxSize) return false;
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

bool isInteger(std::string_view text) {
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (text.size() == i || text.size() - i > 18) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

long long toInteger(std::string_view text) { return std::stoll(std::string(text)); }

}  // namespace school
