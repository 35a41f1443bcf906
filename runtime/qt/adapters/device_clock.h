// DeviceClock: the device's one "now": the machine's clock, shifted as a run asks, read in
// the device's time zone.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "wall_time.h"

namespace runtime {

// A local wall time, as read off the device's clock face.
struct WallTime {
  QDate date;
  QTime time;
};

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", a real date from 1970 on; nullopt otherwise.
std::optional<WallTime> parseWallTime(const std::string& text);

// A phone keeps it as it is made: the machine's time in the machine's zone. A desktop run
// may put it in another zone and move it; it runs on in real time from wherever it is set.
class DeviceClock {
 public:
  using Source = std::function<std::int64_t()>;  // milliseconds since the epoch, UTC

  explicit DeviceClock(QTimeZone zone = QTimeZone::systemTimeZone(), Source machine = machineMs);

  std::int64_t nowMs() const { return machine_() + shiftMs_; }
  // Now, as a date and time in the device's zone.
  QDateTime now() const;
  // The zone's offset from UTC now, daylight saving included.
  int utcOffsetMinutes() const;
  const QTimeZone& zone() const { return zone_; }

  void shift(std::int64_t ms) { shiftMs_ += ms; }
  // How far the device's clock stands from the machine's.
  std::int64_t shiftMs() const { return shiftMs_; }
  // Now becomes this wall time in the device's zone (a time a change to summer time skips
  // is read as Qt does, moved on past the gap).
  void set(const WallTime& wall);

  static std::int64_t machineMs();

 private:
  QTimeZone zone_;
  Source machine_;
  std::int64_t shiftMs_ = 0;
};

}  // namespace runtime
