// The school's calendar.
#include "calendar.h"

namespace school {
namespace {
// Splits local Unix seconds into a day number and a second of the day, rounding down so that -1
// falls on day -1.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int SchoolCalendar::civilToday() const { return static_cast<int>(floorDiv(clock_.localNow(), 86400)); }

int SchoolCalendar::secondOfDay() const {
  return static_cast<int>(clock_.localNow() - floorDiv(clock_.localNow(), 86400) * 86400);
}

}  // namespace school
