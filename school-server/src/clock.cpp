// Wall-clock time.
#include "clock.h"

#include <ctime>

namespace school {

// Reads the system time and the zone offset in force at that moment, daylight saving included.
int64_t SystemClock::now() const { return static_cast<int64_t>(std::time(nullptr)); }

int64_t SystemClock::utcOffset() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace school
