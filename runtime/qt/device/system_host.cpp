// The system layer's host in the Qt runtime.
#include "system_host.h"

namespace runtime {

// Adapts Qt types to the layer's plain ones through callbacks that hold references, not copies.
// `now` takes date and time from a single clock reading, so a moment cannot mix two days at
// midnight; seconds are dropped.
SystemLayer::Host qtSystemHost(AppThread& thread, Renderer& metrics, const DeviceClock& clock) {
  SystemLayer::Host host;
  host.deliver = [&thread](const std::function<void()>& fn) { thread.deliver(fn); };
  host.now = [&clock] {
    const QDateTime now = clock.now();
    const QDate d = now.date();
    const QTime t = now.time();
    return platform::Moment{d.year(), d.month(), d.day(), t.hour(), t.minute()};
  };
  host.measure = [&metrics](const ui::Text& text) {
    const QSizeF size = metrics.measure(text);
    return SystemLayer::TextSize{static_cast<float>(size.width()), static_cast<float>(size.height())};
  };
  return host;
}

}  // namespace runtime
