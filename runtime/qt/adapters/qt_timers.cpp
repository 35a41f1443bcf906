// QtTimers: one QTimer per timer, released when it ends or is cancelled.
#include "qt_timers.h"

#include <algorithm>

namespace runtime {

QtTimers::~QtTimers() {
  for (auto& [id, timer] : timers_) delete timer;
}

platform::TimerId QtTimers::start(int ms, bool repeat, std::function<void()> fn) {
  const platform::TimerId id = next_++;
  auto* timer = new QTimer(thread_.context());
  timer->setTimerType(Qt::PreciseTimer);
  timer->setSingleShot(!repeat);
  timer->setInterval(std::max(ms, repeat ? 1 : 0));
  QObject::connect(timer, &QTimer::timeout, thread_.context(), [this, id, repeat, fn = std::move(fn)] {
    if (!timers_.count(id)) return;  // cancelled while its timeout was queued
    if (!repeat) {
      timers_[id]->deleteLater();
      timers_.erase(id);
    }
    // The callback may cancel this very timer: `cancel` only defers the deletion.
    const std::function<void()> call = fn;
    thread_.deliver(call);
  });
  timers_[id] = timer;
  timer->start();
  return id;
}

platform::TimerId QtTimers::once(int ms, std::function<void()> fn) { return start(ms, false, std::move(fn)); }

platform::TimerId QtTimers::every(int ms, std::function<void()> fn) { return start(ms, true, std::move(fn)); }

void QtTimers::cancel(platform::TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace runtime
