// The app's number format and zero padding.
#include "wire/number_format.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace wire {

std::string nf(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "∞" : "-∞");
  // Round half away from zero to two fraction digits, in hundredths.
  const double hundredths = std::round(std::fabs(value) * 100.0);
  const bool negative = value < 0 && hundredths > 0;
  const double whole = std::floor(hundredths / 100.0);
  const int fraction = static_cast<int>(hundredths - whole * 100.0);

  std::string digits = std::to_string(static_cast<long long>(whole));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  std::string out = negative ? "-" + grouped : grouped;
  if (fraction > 0) {
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
  return out;
}

std::string nf(std::string_view text) {
  const std::string owned(text);
  char* end = nullptr;
  const double value = std::strtod(owned.c_str(), &end);
  if (owned.empty() || end != owned.c_str() + owned.size()) return owned;
  return nf(value);
}

std::string ZeroPad(std::string_view n) {
  const std::string owned(n);
  char* end = nullptr;
  const double value = std::strtod(owned.c_str(), &end);
  const bool numeric = !owned.empty() && end == owned.c_str() + owned.size();
  if (numeric && value < 10) {
    // The number itself, as a script language would print it ("05" -> 5 -> "05").
    const double rounded = std::round(value);
    const std::string printed = rounded == value ? std::to_string(static_cast<long long>(value))
                                                 : owned;
    return "0" + printed;
  }
  return owned;
}

std::string ZeroPad(int n) { return ZeroPad(std::to_string(n)); }

}  // namespace wire
