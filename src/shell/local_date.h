// Local calendar days: today on the device's clock, and the day texts built from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Device;
class Timers;
}  // namespace platform

namespace kelo {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
};

// Days since 1970-01-01 and back (proleptic Gregorian calendar).
std::int64_t daysFromCivil(const CivilDate& d);
CivilDate civilFromDays(std::int64_t days);

// Today in the device's local time.
CivilDate localToday(const platform::Timers& timers, const platform::Device& device);

// "2027-03-05": month and day with two digits.
std::string isoDate(const CivilDate& d);
// "2027-3-5": without leading zeros.
std::string plainDate(const CivilDate& d);
// Year, month and day of a text "Y-M-D", read up to the first space; month and day may lack
// their leading zero. Nothing for a text that is not a valid day.
std::optional<CivilDate> parseDate(std::string_view text);

}  // namespace kelo
