// The school's clock.
#include "clock.h"

#include <ctime>

namespace school {

// Gives the machine's time, or a set start plus the time run on steady_clock, so changing the
// machine's time does not move a clock set by hand.
SchoolClock::SchoolClock(TimeZone zone, std::optional<int64_t> startLocal)
    : zone_(std::move(zone)), startedAt_(std::chrono::steady_clock::now()) {
  if (startLocal) start_ = zone_.fromLocal(*startLocal);
}

int64_t SchoolClock::now() const {
  if (!start_) return static_cast<int64_t>(std::time(nullptr));
  const auto ran = std::chrono::steady_clock::now() - startedAt_;
  return *start_ + std::chrono::duration_cast<std::chrono::seconds>(ran).count();
}

}  // namespace school
