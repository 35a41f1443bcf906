// Reply texts: numbers without trailing zeros, and the guard for values that go between
// the wire separators.
#pragma once

#include <string>
#include <string_view>

namespace school {

// 12.5 -> "12.5", 35 -> "35", -0.125 -> "-0.13"; at most two fraction digits.
std::string number(double value);
// number(value) appended to `out`.
void appendNumber(std::string& out, double value);

// `text` with every separator character of the wire formats replaced by a space, so that
// a stored name can never break a reply's layout.
std::string plain(std::string_view text);
// plain(text) appended to `out`.
void appendPlain(std::string& out, std::string_view text);

// True when `text` is non-empty, at most `maxSize` bytes and holds only printable ASCII
// without spaces (device identifiers, card ids, keys).
bool isToken(std::string_view text, size_t maxSize);

// True when `text` is a decimal integer (optional minus) that fits in 18 digits.
bool isInteger(std::string_view text);
long long toInteger(std::string_view text);

}  // namespace school
