// WebTimers: the Timers port on the browser's setTimeout and setInterval; callbacks are
// delivered as app events. Intervals run in real time; now is the device clock's.
#pragma once

#include <functional>
#include <map>

#include "app_events.h"
#include "platform/timers.h"
#include "web_clock.h"

namespace runtime::web {

class WebTimers : public platform::Timers {
 public:
  WebTimers(AppEvents& events, const WebClock& clock) : events_(events), clock_(clock) {}
  ~WebTimers() override;
  platform::TimerId once(int ms, std::function<void()> fn) override;
  platform::TimerId every(int ms, std::function<void()> fn) override;
  void cancel(platform::TimerId id) override;
  std::int64_t nowMs() const override { return clock_.nowMs(); }

  // The browser's turn of timer `id` (from the page's script).
  void fired(platform::TimerId id);

 private:
  struct Running {
    int browserId = 0;
    bool repeat = false;
    std::function<void()> fn;
  };
  platform::TimerId start(int ms, bool repeat, std::function<void()> fn);

  AppEvents& events_;
  const WebClock& clock_;
  std::map<platform::TimerId, Running> timers_;
  platform::TimerId next_ = 1;
};

}  // namespace runtime::web
