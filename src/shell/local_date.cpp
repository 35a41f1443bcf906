// Local calendar days: day numbers, today on the device's clock and the day texts.
#include "shell/local_date.h"

#include <charconv>
#include <cmath>

#include "platform/device.h"
#include "platform/timers.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// The whole text must be a number: from_chars stops at the first character it can't use, so "5x"
// is refused by comparing the end pointer. Empty and overflowing texts give nothing too.
std::optional<int> number(std::string_view t) {
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || t.empty()) return std::nullopt;
  return v;
}

}  // namespace

// Howard Hinnant's days-from-civil algorithm.
std::int64_t daysFromCivil(const CivilDate& d) {
  // The year is counted from March, which puts a leap day at the very end of it; January and
  // February belong to the year before.
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
  // 719468 gives day 0.
  const std::int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out of doe before dividing by 365, so the last day of a leap year does not
  // spill into the next year.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilDate d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
  // moves to the following calendar year.
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

CivilDate localToday(const platform::Timers& timers, const platform::Device& device) {
  const std::int64_t ms = timers.nowMs() + static_cast<std::int64_t>(device.utcOffsetMinutes()) * 60000;
  // Rounds down, not toward zero: one millisecond before 1970 local time must be day -1, not day
  // 0.
  return civilFromDays(static_cast<std::int64_t>(std::floor(static_cast<double>(ms) / 86400000.0)));
}

std::string isoDate(const CivilDate& d) {
  return std::to_string(d.year) + "-" + wire::ZeroPad(d.month) + "-" + wire::ZeroPad(d.day);
}

std::string plainDate(const CivilDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

std::optional<CivilDate> parseDate(std::string_view text) {
  text = text.substr(0, text.find(' '));
  const size_t a = text.find('-');
  const size_t b = a == std::string_view::npos ? a : text.find('-', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  const auto y = number(text.substr(0, a));
  const auto m = number(text.substr(a + 1, b - a - 1));
  const auto d = number(text.substr(b + 1));
  // The month is checked before daysIn runs, because daysIn indexes its table with it.
  if (!y || !m || !d || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1 || *d > daysIn(*y, *m)) return std::nullopt;
  return CivilDate{*y, *m, *d};
}

}  // namespace kelo
