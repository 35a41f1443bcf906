// Timers port: one-shot and repeating timers in milliseconds, and the wall clock.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TimerId = std::uint64_t;  // 0 is never a timer

class Timers {
 public:
  virtual ~Timers() = default;
  virtual TimerId once(int ms, std::function<void()> fn) = 0;
  virtual TimerId every(int ms, std::function<void()> fn) = 0;
  // Cancelling 0 or a timer that already ran does nothing.
  virtual void cancel(TimerId id) = 0;
  // Wall-clock time, milliseconds since the Unix epoch.
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace platform
