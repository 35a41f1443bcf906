// Decimal text of floating-point numbers: shortest round-trip digits and a strict reader.
#include "wire/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace wire {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits and exponent: value = d.ddd × 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Digits and exponent as the C library prints them with `precision` digits after the point;
// the point itself is skipped, whatever the locale prints for it.
Decimal printed(double magnitude, int precision) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*e", precision, magnitude);
  Decimal out;
  int i = 0;
  for (; i < n && buffer[i] != 'e'; ++i) {
    if (isDigit(buffer[i])) out.digits += buffer[i];
  }
  out.exponent = std::atoi(buffer + i + 1);
  return out;
}

// Reads digits × 10^exponent with no decimal point, so that the locale's point does not matter.
double valueOf(const std::string& digits, long exponent) {
  const std::string text = digits + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

// The fewest digits that read back as the magnitude (finite, not zero), trailing zeros dropped.
Decimal shortest(double magnitude) {
  Decimal d;
  for (int precision = 0; precision < 17; ++precision) {
    d = printed(magnitude, precision);
    if (valueOf(d.digits, d.exponent - precision) == magnitude) break;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string plain(double magnitude, const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) {
    // A whole number: its exact digits, as the C library prints them.
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return std::string(buffer, static_cast<size_t>(n));
  }
  if (d.exponent >= 0) {
    return d.digits.substr(0, static_cast<size_t>(d.exponent) + 1) + "." +
           d.digits.substr(static_cast<size_t>(d.exponent) + 1);
  }
  return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
}

std::string scientific(const Decimal& d) {
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  out += d.exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out += '0';
  return out + std::to_string(magnitude);
}

std::string sign(double value) { return std::signbit(value) ? "-" : ""; }

}  // namespace

std::optional<NumberRead> readNumber(std::string_view text) {
  size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  long exponent = 0;
  size_t mantissaDigits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) digits += text[i];
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && isDigit(text[i]); ++i, ++mantissaDigits) {
      digits += text[i];
      --exponent;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    const bool negativeExponent = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      long written = 0;
      for (; j < text.size() && isDigit(text[j]); ++j) {
        if (written < 100000) written = written * 10 + (text[j] - '0');
      }
      exponent += negativeExponent ? -written : written;
      i = j;
    }
  }

  const size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return NumberRead{negative ? -0.0 : 0.0, i};
  digits.erase(0, firstNonZero);
  // Zero from digits that are not all zeros is an underflow, as infinity is an overflow.
  const double magnitude = valueOf(digits, exponent);
  if (std::isinf(magnitude) || magnitude == 0) return std::nullopt;
  return NumberRead{negative ? -magnitude : magnitude, i};
}

std::string shortestText(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return sign(value) + "0";
  const Decimal d = shortest(magnitude);
  const std::string p = plain(magnitude, d);
  const std::string s = scientific(d);
  return sign(value) + (p.size() <= s.size() ? p : s);
}

std::string shortestPlainText(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return sign(value) + "0";
  return sign(value) + plain(magnitude, shortest(magnitude));
}

}  // namespace wire
