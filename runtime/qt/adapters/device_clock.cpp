// DeviceClock: a shift over the machine's clock, read through a QTimeZone.
#include "device_clock.h"

#include <cctype>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#endif

namespace runtime {

std::optional<WallTime> parseWallTime(const std::string& text) {
  // Digits everywhere but the separators of the one accepted shape.
  static const std::string kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  auto number = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  const WallTime wall{QDate(number(0, 4), number(5, 2), number(8, 2)),
                      QTime(number(11, 2), number(14, 2), text.size() == 19 ? number(17, 2) : 0)};
  if (!wall.date.isValid() || !wall.time.isValid() || wall.date.year() < 1970) return std::nullopt;
  return wall;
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
