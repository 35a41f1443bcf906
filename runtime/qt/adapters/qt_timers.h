// QtTimers: the Timers port on QTimer; callbacks are delivered as app events. Intervals run
// in real time; now is the device clock's.
#pragma once

#include <QTimer>
#include <map>
#include <memory>

#include "app_thread.h"
#include "device_clock.h"
#include "platform/timers.h"

namespace runtime {

class QtTimers : public platform::Timers {
 public:
  QtTimers(AppThread& thread, const DeviceClock& clock) : thread_(thread), clock_(clock) {}
  ~QtTimers() override;

  platform::TimerId once(int ms, std::function<void()> fn) override;
  platform::TimerId every(int ms, std::function<void()> fn) override;
  void cancel(platform::TimerId id) override;
  std::int64_t nowMs() const override { return clock_.nowMs(); }

  std::size_t running() const { return timers_.size(); }

 private:
  platform::TimerId start(int ms, bool repeat, std::function<void()> fn);

  AppThread& thread_;
  const DeviceClock& clock_;
  std::map<platform::TimerId, QTimer*> timers_;
  // Counts up from 1, so an ended timer's id is not handed out again.
  platform::TimerId next_ = 1;
};

}  // namespace runtime
