// DeviceClock: a shift over the machine's clock, read through a QTimeZone.
#include "device_clock.h"

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#endif

namespace runtime {

std::optional<WallTime> parseWallTime(const std::string& text) {
  const std::optional<WallFields> w = readWallTime(text);
  if (!w) return std::nullopt;
  return WallTime{QDate(w->year, w->month, w->day), QTime(w->hour, w->minute, w->second)};
}

DeviceClock::DeviceClock(QTimeZone zone, Source machine) : zone_(std::move(zone)), machine_(std::move(machine)) {}

std::int64_t DeviceClock::machineMs() {
#if defined(__linux__)
  // The kernel's own wall clock, which stamps the files' times, asked by the system call itself:
  // a process whose C library clock is shifted (as a run under libfaketime is) then still tells
  // the age of its files right.
  timespec now{};
  if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) == 0)
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
  return QDateTime::currentMSecsSinceEpoch();
}

QDateTime DeviceClock::now() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), zone_); }

int DeviceClock::utcOffsetMinutes() const { return zone_.offsetFromUtc(now()) / 60; }

void DeviceClock::set(const WallTime& wall) {
  shiftMs_ = QDateTime(wall.date, wall.time, zone_).toMSecsSinceEpoch() - machine_();
}

}  // namespace runtime
