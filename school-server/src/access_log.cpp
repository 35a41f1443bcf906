// Access log lines.
#include "access_log.h"

#include <ctime>

#include "wire/json_text.h"

namespace school {
namespace {

// Turns a record of an answered request into one line of JSON and appends it to the log. The line
// is built before the lock is taken, so the mutex covers only the write and the flush, and threads
// sharing an AccessLog do not mix their lines.
constexpr size_t kMaxPath = 200;

// The path as sent may hold any bytes: only printable ASCII is kept, the rest shown as "?".
std::string printablePath(const std::string& path) {
  std::string out;
  // A space becomes "?" too, as do bytes from 0x80 up whether char is signed or not.
  for (const char c : path.substr(0, kMaxPath)) out += c > 0x20 && c < 0x7f ? c : '?';
  return out;
}

}  // namespace

std::string rfc3339Utc(int64_t unixMillis) {
  const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[80];
  // 1500 gives 1970-01-01T00:00:01.500Z: whole seconds from the division, the rest as three
  // digits.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(unixMillis % 1000));
  return text;
}

std::string accessLine(const AccessRecord& r) {
  char millis[32];
  std::snprintf(millis, sizeof millis, "%.3f", r.millis);
  // Values are JSON text already: strings are quoted here, numbers go in bare.
  return wire::jsonObject({{"time", wire::jsonString(rfc3339Utc(r.unixMillis))},
                           {"id", wire::jsonString(r.id)},
                           {"method", wire::jsonString(printablePath(r.method))},
                           {"path", wire::jsonString(printablePath(r.path))},
                           {"mode", wire::jsonString(r.mode)},
                           {"device", wire::jsonString(r.device)},
                           {"status", std::to_string(r.status)},
                           {"ms", millis},
                           {"bytes", std::to_string(r.bytes)}});
}

void AccessLog::write(const AccessRecord& record) {
  const std::string line = accessLine(record) + "\n";
  std::lock_guard lock(mutex_);
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
}

}  // namespace school
