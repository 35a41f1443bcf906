// Decimal text of floating-point numbers, written and read the same way on every toolchain
// and in every process locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wire {

struct NumberRead {
  double value = 0;
  size_t length = 0;  // characters of the text that make up the number
};

// The finite decimal number the text begins with, read as std::from_chars reads its general
// form: an optional "-", digits with an optional "." ("5.", ".5"), an optional exponent taken
// only when whole ("1e" reads "1"). nullopt when the text does not begin with one ("", "+1",
// " 1", "inf") or the number is out of range ("1e400", "1e-400").
std::optional<NumberRead> readNumber(std::string_view text);

// Shortest text that reads back as `value` (finite), in plain or exponent notation,
// whichever is shorter, plain on a tie: 0.1 -> "0.1", 1e21 -> "1e+21", 0.0001 -> "1e-04".
std::string shortestText(double value);

// Shortest digits that read back as `value` (finite), always in plain notation, whole
// numbers exactly: 1e-7 -> "0.0000001", 1e23 -> "99999999999999991611392".
std::string shortestPlainText(double value);

}  // namespace wire
