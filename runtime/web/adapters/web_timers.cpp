// WebTimers: browser timers keyed by our ids; the browser calls back through kelo_timer_fired.
#include "web_timers.h"

#include <emscripten.h>

#include <algorithm>

namespace runtime::web {
namespace {

// The id travels as a double, the script's own number type, which is exact for whole numbers up to
// 2^53.
EM_JS(int, kelo_timer_start, (runtime::web::WebTimers* owner, double id, int ms, bool repeat), {
  const fire = () => Module._kelo_timer_fired(owner, id);
  return repeat ? setInterval(fire, ms) : setTimeout(fire, ms);
});

EM_JS(void, kelo_timer_stop, (int browserId), {
  clearTimeout(browserId);
  clearInterval(browserId);
});

}  // namespace

// Browser timers hold a bare pointer to this object, so those still running are stopped before it
// goes.
WebTimers::~WebTimers() {
  for (const auto& [id, running] : timers_) kelo_timer_stop(running.browserId);
}

platform::TimerId WebTimers::start(int ms, bool repeat, std::function<void()> fn) {
  const platform::TimerId id = next_++;
  // The browser cannot fire before this turn of the script ends, so recording the timer after
  // starting it loses nothing.
  const int browserId = kelo_timer_start(this, static_cast<double>(id), std::max(0, ms), repeat);
  timers_[id] = Running{browserId, repeat, std::move(fn)};
  return id;
}

platform::TimerId WebTimers::once(int ms, std::function<void()> fn) { return start(ms, false, std::move(fn)); }

// An interval is at least 1 ms, while a one-shot may be 0.
platform::TimerId WebTimers::every(int ms, std::function<void()> fn) { return start(std::max(1, ms), true, std::move(fn)); }

void WebTimers::cancel(platform::TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  kelo_timer_stop(it->second.browserId);
  timers_.erase(it);
}

// An id no longer in the map was cancelled or has already had its single run, and is ignored.
void WebTimers::fired(platform::TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // The callback may cancel or start timers: it runs from a copy, a one-shot already gone.
  std::function<void()> fn = it->second.fn;
  if (!it->second.repeat) timers_.erase(it);
  events_.deliver([&] { fn(); });
}

}  // namespace runtime::web

extern "C" EMSCRIPTEN_KEEPALIVE void kelo_timer_fired(runtime::web::WebTimers* owner, double id) {
  owner->fired(static_cast<platform::TimerId>(id));
}
