// Civil dates as day numbers (days since 1970-01-01) and their texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace school {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

int daysFromCivil(CivilDate date);
CivilDate civilFromDays(int days);
// 0 Sunday .. 6 Saturday.
int weekday(int days);
bool isWeekend(int days);

// "YYYY-MM-DD" with two-digit month and day.
std::string isoDate(int days);
// Parses "YYYY-MM-DD" (one or two digits for month and day); rejects impossible dates.
std::optional<int> parseIsoDate(std::string_view text);

// "HH:MM" and "HH:MM:SS" of a second of the day.
std::string clockText(int secondOfDay, bool withSeconds);
// The second of the day of "HH:MM" (00:00 to 23:59).
std::optional<int> parseClockText(std::string_view text);

// Month names; index 1..12.
const char* monthNameEn(int month);
const char* monthNameTh(int month);
const char* monthShortEn(int month);
const char* monthShortTh(int month);
const char* weekdayShortEn(int weekday);
const char* weekdayShortTh(int weekday);

}  // namespace school
