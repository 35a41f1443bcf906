// QtTimers: the Timers port on QTimer; callbacks are delivered as app events.
#pragma once

#include <QTimer>
#include <map>
#include <memory>

#include "app_thread.h"
#include "platform/timers.h"

namespace runtime {

// Runs one-shot and repeating timers, each a QTimer kept in timers_ until it has fired for good or
// is cancelled; once and every both go through start.
class QtTimers : public platform::Timers {
 public:
  explicit QtTimers(AppThread& thread) : thread_(thread) {}
  ~QtTimers() override;

  platform::TimerId once(int ms, std::function<void()> fn) override;
  platform::TimerId every(int ms, std::function<void()> fn) override;
  void cancel(platform::TimerId id) override;
  std::int64_t nowMs() const override;

  std::size_t running() const { return timers_.size(); }

 private:
  platform::TimerId start(int ms, bool repeat, std::function<void()> fn);

  AppThread& thread_;
  std::map<platform::TimerId, QTimer*> timers_;
  // Counts up from 1, so an ended timer's id is not handed out again.
  platform::TimerId next_ = 1;
};

}  // namespace runtime
