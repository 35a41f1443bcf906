// The server's clock: Unix seconds and the school's local time, real or set by hand.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "time_zone.h"

namespace school {

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix time in whole seconds.
  virtual int64_t now() const = 0;
  // Offset of the school's local time from UTC, in seconds, now.
  virtual int64_t utcOffset() const = 0;
  // Seconds since the Unix epoch in local time (now plus the offset).
  int64_t localNow() const { return now() + utcOffset(); }
};

// The school's clock in its own time zone, whatever the process's TZ says: the machine's
// time, or a moment set at start (`--now`) that runs on from there.
class SchoolClock final : public Clock {
 public:
  // `startLocal`: the school's local wall time to start at, in seconds since the epoch.
  SchoolClock(TimeZone zone, std::optional<int64_t> startLocal = std::nullopt);
  int64_t now() const override;
  int64_t utcOffset() const override { return zone_.offsetAt(now()); }
  const TimeZone& zone() const { return zone_; }

 private:
  TimeZone zone_;
  std::optional<int64_t> start_;  // Unix time at `startedAt_`
  std::chrono::steady_clock::time_point startedAt_;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t start, int64_t offset = 0) : now_(start), offset_(offset) {}
  int64_t now() const override { return now_.load(); }
  int64_t utcOffset() const override { return offset_; }
  void advance(int64_t seconds) { now_ += seconds; }
  void set(int64_t seconds) { now_ = seconds; }

 private:
  std::atomic<int64_t> now_;
  int64_t offset_;
};

}  // namespace school
