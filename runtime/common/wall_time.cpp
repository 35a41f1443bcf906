// Wall times: the one accepted shape, checked against the Gregorian calendar.
#include "wall_time.h"

#include <cctype>

namespace runtime {

std::optional<WallFields> readWallTime(const std::string& text) {
  // Digits everywhere but the separators of the one accepted shape.
  static const std::string kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  const WallFields w{number(0, 4), number(5, 2),  number(8, 2),
                     number(11, 2), number(14, 2), text.size() == 19 ? number(17, 2) : 0};
  const bool leap = (w.year % 4 == 0 && w.year % 100 != 0) || w.year % 400 == 0;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (w.year < 1970 || w.month < 1 || w.month > 12) return std::nullopt;
  const int days = kDays[w.month - 1] + (w.month == 2 && leap ? 1 : 0);
  if (w.day < 1 || w.day > days || w.hour > 23 || w.minute > 59 || w.second > 59) return std::nullopt;
  return w;
}

}  // namespace runtime
