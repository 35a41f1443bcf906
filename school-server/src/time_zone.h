// A school's time zone by its IANA name, with its offset from UTC at any moment.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace school {

inline constexpr const char* kDefaultTimeZone = "Asia/Bangkok";
// The store's meta key that holds the school's time zone.
inline constexpr const char* kTimeZoneKey = "school_time_zone";

class TimeZone {
 public:
  // Nothing for a name that the time zone data does not know.
  static std::optional<TimeZone> named(std::string_view name);
  TimeZone(TimeZone&&) noexcept;
  TimeZone& operator=(TimeZone&&) noexcept;
  ~TimeZone();

  const std::string& name() const { return name_; }
  // Offset of local time from UTC, in seconds, at the Unix time `utc`.
  int64_t offsetAt(int64_t utc) const;
  // The Unix time at which local clocks show `local` (seconds since the epoch in local time).
  // A wall time skipped by a clock change is read with the offset before the change; one that
  // repeats reads as its first passing.
  int64_t fromLocal(int64_t local) const;

 private:
  TimeZone(std::string name, std::unique_ptr<icu::TimeZone> zone);
  std::string name_;
  std::unique_ptr<icu::TimeZone> zone_;
  std::unique_ptr<std::mutex> lock_;  // ICU's zones are not promised safe for concurrent use
};

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" as seconds since the epoch in local time.
std::optional<int64_t> parseLocalDateTime(std::string_view text);

}  // namespace school
