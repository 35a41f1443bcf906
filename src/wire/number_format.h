// Number texts: the app's number format `nf` and `ZeroPad`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wire {

// Locale en-US: grouping commas, at most two fraction digits, no trailing zeros.
// 1234.5 -> "1,234.5", 0.125 -> "0.13", -1500 -> "-1,500".
std::string nf(double value);

// The whole text read as a finite number ("12.5", "-1"), whatever the process locale;
// nullopt for anything else ("", " 5", "1,000", "abc").
std::optional<double> toNumber(std::string_view text);
// Numeric text (as the server sends it) formatted by `nf`; text that is not a number is
// returned unchanged.
std::string nf(std::string_view text);

// "0" + n when n, taken as a number, is below 10; otherwise n unchanged (7 -> "07",
// 12 -> "12", "05" -> "05").
std::string ZeroPad(std::string_view n);
std::string ZeroPad(int n);

}  // namespace wire
