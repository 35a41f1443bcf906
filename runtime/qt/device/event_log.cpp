// EventLog: JSON lines; secrets in sent fields never reach the file.
#include "event_log.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "wire/json_text.h"

namespace runtime {
namespace {

bool secretName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find("pwd") != std::string::npos || name.find("password") != std::string::npos || name == "token" ||
         name == "accesstoken" || name == "access_token";
}

// An MD5 digest as hex text.
bool digestText(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The sign-in sends "user|digest" of the password in `val` (mode 1001), and the shared set
// keeps that `val` for later requests of any mode: the digest stays out wherever it travels.
std::string redactedValue(const wire::Fields& fields, const std::string& name, const std::string& value) {
  if (secretName(name)) return value.empty() ? value : "<redacted>";
  if (name == "val") {
    const bool signIn = std::any_of(fields.begin(), fields.end(),
                                    [](const auto& f) { return f.first == "mode" && f.second == "1001"; });
    const size_t bar = value.find('|');
    if (bar != std::string::npos && (signIn || (value.find('|', bar + 1) == std::string::npos &&
                                                digestText(std::string_view(value).substr(bar + 1)))))
      return value.substr(0, bar + 1) + "<redacted>";
  }
  return value;
}

}  // namespace

EventLog::EventLog(const std::string& path) {
  clock_.start();
  if (!path.empty()) out_.open(path, std::ios::out | std::ios::trunc);
}

void EventLog::write(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& members) {
  if (!wanted()) return;
  std::vector<std::pair<std::string, std::string>> all = {
      {"kind", wire::jsonString(kind)},
      {"frame", wire::jsonNumber(frames_ ? static_cast<double>(frames_()) : 0)},
      {"ms", wire::jsonNumber(static_cast<double>(clock_.elapsed()))}};
  all.insert(all.end(), members.begin(), members.end());
  const std::string line = wire::jsonObject(all);
  if (listener_) listener_(line);
  if (!out_.is_open()) return;
  out_ << line << '\n';
  out_.flush();
}

std::string EventLog::fieldsJson(const wire::Fields& fields) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const auto& [name, value] : fields)
    members.emplace_back(name, wire::jsonString(redactedValue(fields, name, value)));
  return wire::jsonObject(members);
}

}  // namespace runtime
