// Time zones through ICU's time zone data.
#include "time_zone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "dates.h"

namespace school {

std::optional<TimeZone> TimeZone::named(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  UErrorCode status = U_ZERO_ERROR;
  UBool isSystem = false;
  icu::UnicodeString canonical;
  icu::TimeZone::getCanonicalID(id, canonical, isSystem, status);
  if (U_FAILURE(status) || !isSystem) return std::nullopt;
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  if (!zone) return std::nullopt;
  return TimeZone(std::string(name), std::move(zone));
}

TimeZone::TimeZone(std::string name, std::unique_ptr<icu::TimeZone> zone)
    : name_(std::move(name)), zone_(std::move(zone)), lock_(std::make_unique<std::mutex>()) {}
TimeZone::TimeZone(TimeZone&&) noexcept = default;
TimeZone& TimeZone::operator=(TimeZone&&) noexcept = default;
TimeZone::~TimeZone() = default;

int64_t TimeZone::offsetAt(int64_t utc) const {
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  std::lock_guard<std::mutex> hold(*lock_);
  zone_->getOffset(static_cast<UDate>(utc) * 1000.0, false, raw, dst, status);
  return U_FAILURE(status) ? 0 : (static_cast<int64_t>(raw) + dst) / 1000;
}

int64_t TimeZone::fromLocal(int64_t local) const {
  // The offsets a day either side hold for all but the hours of a change; of the two
  // candidates, the earlier one that reads back as `local` is its first passing.
  const int64_t before = local - offsetAt(local - 86400);
  const int64_t after = local - offsetAt(local + 86400);
  for (const int64_t utc : {std::min(before, after), std::max(before, after)}) {
    if (utc + offsetAt(utc) == local) return utc;
  }
  return std::max(before, after);
}

std::optional<int64_t> parseLocalDateTime(std::string_view text) {
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[10] != 'T' || text[13] != ':' || (text.size() == 19 && text[16] != ':')) return std::nullopt;
  const auto day = parseIsoDate(text.substr(0, 10));
  if (!day || text.substr(0, 10).size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto two = [&](size_t at) -> int {
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int hour = two(11), minute = two(14), second = text.size() == 19 ? two(17) : 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  return static_cast<int64_t>(*day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace school
