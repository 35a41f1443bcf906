// The server's clock: Unix seconds and the school's local day, real or set by hand in tests.
#pragma once

#include <atomic>
#include <cstdint>

namespace school {

class Clock {
 public:
  virtual ~Clock() = default;
  // Unix time in whole seconds.
  virtual int64_t now() const = 0;
  // Offset of the school's local time from UTC, in seconds.
  virtual int64_t utcOffset() const = 0;
  // Seconds since the Unix epoch in local time (now plus the offset).
  int64_t localNow() const { return now() + utcOffset(); }
};

// Wall-clock time with the machine's time zone.
class SystemClock final : public Clock {
 public:
  int64_t now() const override;
  int64_t utcOffset() const override;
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
