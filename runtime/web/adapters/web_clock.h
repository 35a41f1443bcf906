// WebClock: the device's "now": the browser's clock, or a set moment that runs on from the
// page's start in real time; the time zone's offset from the browser or a named zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runtime::web {

class WebClock {
 public:
  // `startMs`: the moment the clock stands at now (nothing: the browser's clock); `timeZone`:
  // an IANA zone name (empty: the browser's own).
  WebClock(std::optional<std::int64_t> startMs, std::string timeZone);
  std::int64_t nowMs() const;
  // The clock moves by `ms`, or is set to a wall time of its zone ("YYYY-MM-DDTHH:MM[:SS]").
  void shift(std::int64_t ms) { offsetMs_ += ms; }
  void setWall(const std::string& wall);
  // Minutes the zone is ahead of UTC at the clock's now.
  int utcOffsetMinutes() const;

 private:
  std::int64_t offsetMs_ = 0;  // device clock minus the browser's
  std::string timeZone_;
};

}  // namespace runtime::web
