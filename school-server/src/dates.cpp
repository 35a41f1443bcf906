// Civil date arithmetic (proleptic Gregorian calendar) and date texts.
#include "dates.h"

#include <charconv>
#include <cstdio>

namespace school {

// Converts civil dates to day numbers and back, with 1970-01-01 as day 0, and reads and prints
// date and clock texts. Both conversions count years from March, which puts the leap day last, and
// work in eras of 400 years or 146097 days; 719468 is the days from 0000-03-01 to 1970-01-01.
// daysFromCivil does not check its date, so parseIsoDate converts there and back to find days that
// do not exist. The parsers return nothing on bad text, while the name lookups at the end trust
// their index.
int daysFromCivil(CivilDate date) {
  const int y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted first to round down: -1 gives
  // -400 / 400 = -1.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned mp = static_cast<unsigned>(date.month + (date.month > 2 ? -3 : 9));
  // Days before month mp, counted from March: 0 for March, 155 / 5 = 31 for April, 308 / 5 = 61
  // for May.
  const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(date.day) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int>(doe) - 719468;
}

CivilDate civilFromDays(int days) {
  const int z = days + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that 365 divides evenly into years. The era's last day, 146096,
  // becomes 145999 and gives year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int y = static_cast<int>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they get one added back.
  return {y + (m <= 2 ? 1 : 0), static_cast<int>(m), static_cast<int>(d)};
}

// Sunday is 0. Day 0 gives 4, a Thursday; the second form keeps earlier days from going negative,
// so -5 gives 6, a Saturday.
int weekday(int days) { return days >= -4 ? (days + 4) % 7 : (days + 5) % 7 + 6; }

bool isWeekend(int days) {
  const int w = weekday(days);
  return w == 0 || w == 6;
}

std::string isoDate(int days) {
  const CivilDate c = civilFromDays(days);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buf;
}

std::optional<int> parseIsoDate(std::string_view text) {
  int parts[3] = {0, 0, 0};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? text.find('-', pos) : text.size();
    // Shorter pieces pass, so "2024-3-5" is read; empty ones do not.
    if (end == std::string_view::npos || end == pos || end - pos > (i == 0 ? 4u : 2u)) return std::nullopt;
    const auto piece = text.substr(pos, end - pos);
    const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), parts[i]);
    if (ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
    pos = end + 1;
  }
  const CivilDate date{parts[0], parts[1], parts[2]};
  if (date.year < 1900 || date.year > 2200 || date.month < 1 || date.month > 12 || date.day < 1) {
    return std::nullopt;
  }
  const int days = daysFromCivil(date);
  const CivilDate back = civilFromDays(days);
  // 2023-02-30 comes back as 2 March and is refused. The year needs no test, as a two-digit day
  // that overruns always changes the month.
  if (back.month != date.month || back.day != date.day) return std::nullopt;
  return days;
}

std::optional<int> parseClockText(std::string_view text) {
  // -100 outweighs any other digit: "9x" gives 90 - 100 = -10, which the range test refuses. It
  // must not be called before the length is checked.
  const auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -100; };
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  const int hours = digit(0) * 10 + digit(1), minutes = digit(3) * 10 + digit(4);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  return hours * 3600 + minutes * 60;
}

std::string clockText(int secondOfDay, bool withSeconds) {
  char buf[16];
  if (withSeconds) {
    // 3725 seconds print as 01:02:05.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%02d:%02d", secondOfDay / 3600, secondOfDay / 60 % 60);
  }
  return buf;
}

namespace {
// The blank first entry lets months 1 to 12 be used as the index directly.
const char* const kMonthEn[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                "July", "August",  "September", "October", "November", "December"};
const char* const kMonthTh[] = {"",        "มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน",   "พฤษภาคม", "มิถุนายน",
                                "กรกฎาคม", "สิงหาคม", "กันยายน",  "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};
const char* const kMonthShortEn[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthShortTh[] = {"",     "ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.",
                                     "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.",  "ธ.ค."};
// Sunday comes first, to match what weekday() returns.
const char* const kWeekdayEn[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdayTh[] = {"อา.", "จ.", "อ.", "พ.", "พฤ.", "ศ.", "ส."};
}  // namespace

const char* monthNameEn(int month) { return kMonthEn[month]; }
const char* monthNameTh(int month) { return kMonthTh[month]; }
const char* monthShortEn(int month) { return kMonthShortEn[month]; }
const char* monthShortTh(int month) { return kMonthShortTh[month]; }
const char* weekdayShortEn(int w) { return kWeekdayEn[w]; }
const char* weekdayShortTh(int w) { return kWeekdayTh[w]; }

}  // namespace school
