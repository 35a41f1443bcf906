// The app's number format and zero padding.
#include "wire/number_format.h"

#include <cmath>
#include <string>

#include "wire/number_text.h"

namespace wire {
namespace {

// Reads the whole text as a finite number, whatever the process locale.
bool parseNumber(std::string_view text, double& value) {
  const std::optional<NumberRead> read = readNumber(text);
  if (!read || read->length != text.size()) return false;
  value = read->value;
  return true;
}

}  // namespace

std::optional<double> toNumber(std::string_view text) {
  double value = 0;
  if (!parseNumber(text, value)) return std::nullopt;
  return value;
}

std::string nf(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "∞" : "-∞");
  // Rounded as the decimal the number is written as (1.005 -> "1.01"), half away from zero.
  std::string text = shortestPlainText(std::fabs(value));
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  if (fraction.size() > 2) {
    const bool up = fraction[2] >= '5';
    fraction.resize(2);
    if (up) {
      std::string digits = whole + fraction;
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
      } else {
        ++digits[i - 1];
      }
      whole = digits.substr(0, digits.size() - 2);
      fraction = digits.substr(digits.size() - 2);
    }
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

  const bool negative = value < 0 && (whole != "0" || !fraction.empty());
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

std::string nf(std::string_view text) {
  double value = 0;
  if (!parseNumber(text, value)) return std::string(text);
  return nf(value);
}

std::string ZeroPad(std::string_view n) {
  double value = 0;
  if (!parseNumber(n, value) || value >= 10) return std::string(n);
  // "0" and the number itself, as a script language prints it ("05" -> 5 -> "05").
  return "0" + shortestText(value);
}

std::string ZeroPad(int n) { return ZeroPad(std::to_string(n)); }

}  // namespace wire
