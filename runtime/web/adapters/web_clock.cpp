// WebClock: Date.now() shifted to the set moment; zone offsets by Intl.DateTimeFormat.
#include "web_clock.h"

#include <emscripten.h>

namespace runtime::web {
namespace {

// Holds the device's time as one difference from Date.now(), so a clock once set runs on in real
// time. The constructor and setWall replace that difference, and the zone's offset is taken at the
// shifted now.
EM_JS(double, kelo_browser_now, (), { return Date.now(); });

// The offset of the zone at `ms`: the zone's wall clock read back as if it were UTC.
EM_JS(int, kelo_zone_offset_minutes, (const char* zone, double ms), {
  const name = UTF8ToString(zone);
  const date = new Date(ms);
  if (!name) return -date.getTimezoneOffset();
  try {
    const parts = new Intl.DateTimeFormat('en-US', {
      timeZone: name, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric',
      hour: 'numeric', minute: 'numeric', second: 'numeric'
    }).formatToParts(date);
    const v = {};
    for (const p of parts) v[p.type] = Number(p.value);
    const wall = Date.UTC(v.year, v.month - 1, v.day, v.hour, v.minute, v.second);
    // The wall parts carry no milliseconds, so ms is cut to whole seconds first; a zone showing
    // 14:00 at 12:00 UTC gives 7,200,000 ms, or 120.
    return Math.round((wall - Math.floor(ms / 1000) * 1000) / 60000);
  } catch (e) {
    // Intl throws on a zone name it does not know; the browser's own offset then stands in.
    return -date.getTimezoneOffset();
  }
});

EM_JS(double, kelo_wall_to_ms, (const char* wall, const char* zone), {
  return keloPage.wallToMs(UTF8ToString(wall), UTF8ToString(zone));
});

}  // namespace

WebClock::WebClock(std::optional<std::int64_t> startMs, std::string timeZone) : timeZone_(std::move(timeZone)) {
  if (startMs) offsetMs_ = *startMs - static_cast<std::int64_t>(kelo_browser_now());
}

std::int64_t WebClock::nowMs() const { return static_cast<std::int64_t>(kelo_browser_now()) + offsetMs_; }

void WebClock::setWall(const std::string& wall) {
  const double ms = kelo_wall_to_ms(wall.c_str(), timeZone_.c_str());
  // NaN is unequal to itself, so a wall time that yields NaN leaves the clock unchanged.
  if (ms == ms) offsetMs_ = static_cast<std::int64_t>(ms) - static_cast<std::int64_t>(kelo_browser_now());
}

int WebClock::utcOffsetMinutes() const {
  return kelo_zone_offset_minutes(timeZone_.c_str(), static_cast<double>(nowMs()));
}

}  // namespace runtime::web
