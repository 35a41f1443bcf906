// Reply texts.
#include "texts.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace school {

void appendNumber(std::string& out, double value) {
  const double cents = std::round(value * 100.0);
  // Past 2^53 cents a double holds no exact cents; print those as the C library does.
  if (!(std::fabs(cents) < 9.0e15)) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
    std::string_view text = buf;
    while (text.ends_with('0')) text.remove_suffix(1);
    if (text.ends_with('.')) text.remove_suffix(1);
    out += text;
    return;
  }
  auto n = static_cast<long long>(cents);
  if (n < 0) {
    out += '-';
    n = -n;
  }
  out += std::to_string(n / 100);
  const int fraction = static_cast<int>(n % 100);
  if (fraction == 0) return;
  out += '.';
  out += static_cast<char>('0' + fraction / 10);
  if (fraction % 10) out += static_cast<char>('0' + fraction % 10);
}

std::string number(double value) {
  std::string out;
  appendNumber(out, value);
  return out;
}

namespace {

// Bytes that are, or may begin, a separator: those under 0x20, | ] , * _ and the first
// bytes of the longer separators.
constexpr std::array<bool, 256> kMaySeparate = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  for (unsigned char c : {'|', ']', ',', '*', '_'}) table[c] = true;
  table[0xC2] = table[0xE2] = true;
  return table;
}();

// Bytes of the separator at `p[i]`, or 0 when none starts there. The separators of two and
// three bytes: ¦ » ¯ (C2 A6, C2 BB, C2 AF), → █ (E2 86 92, E2 96 88).
size_t separatorAt(const unsigned char* p, size_t i, size_t size) {
  const unsigned char c = p[i];
  if (c < 0x80) return 1;
  if (c == 0xC2) return i + 1 < size && (p[i + 1] == 0xA6 || p[i + 1] == 0xBB || p[i + 1] == 0xAF) ? 2 : 0;
  return i + 2 < size && ((p[i + 1] == 0x86 && p[i + 2] == 0x92) || (p[i + 1] == 0x96 && p[i + 2] == 0x88)) ? 3 : 0;
}

}  // namespace

// The text between separators is copied in runs.
void appendPlain(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t run = 0;
  for (size_t i = 0; i < size;) {
    const size_t separator = kMaySeparate[p[i]] ? separatorAt(p, i, size) : 0;
    if (separator == 0) {
      ++i;
      continue;
    }
    out.append(text.data() + run, i - run);
    out += ' ';
    i += separator;
    run = i;
  }
  out.append(text.data() + run, size - run);
}

std::string plain(std::string_view text) {
  std::string out;
  appendPlain(out, text);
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
