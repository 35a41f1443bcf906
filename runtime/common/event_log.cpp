// EventLog: JSON lines; secrets in fields, URLs and error texts never reach the file.
#include "event_log.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "wire/json_text.h"

namespace runtime {
namespace {

// Turns app events and HTTP exchanges into one-line JSON records, handing each line to a listener
// first and then to a file. An exchange is assembled member by member, with its URL and error text
// going through redactedText and its fields through fieldsJson, and then takes the same route as
// any other event through write. Masking happens while the members are built, so write passes on
// whatever JSON text its caller supplies.
constexpr const char* kRedacted = "<redacted>";

// Passwords, their digests and every kind of token: `pwd`, `md5pwd`, `Token`, `linetoken`,
// `notitoken`, `access_token`, ...
bool secretName(std::string_view name) {
  // The match is by substring on a lowercased copy, so casing does not matter and a name such as
  // `tokenCount` counts as secret too.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("pwd") != std::string::npos || lower.find("password") != std::string::npos ||
         lower.find("token") != std::string::npos || lower.find("secret") != std::string::npos;
}

// The last part of a URL's path: the endpoint a request went to.
std::string endpointOf(const std::string& url) {
  // The query and fragment go first, because a slash inside them would otherwise be taken for the
  // last one: `/a/b.php?r=/x` gives `b.php`.
  std::string path = url.substr(0, url.find_first_of("?#"));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool nameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }

// An MD5 digest as hex text.
bool digestText(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The sign-in sends "user|digest" of the password in `val` (mode 1001), and the shared set
// keeps that `val` for later requests of any mode: the digest stays out wherever it travels.
std::string redactedValue(const wire::Fields& fields, const std::string& name, const std::string& value) {
  // An empty secret stays empty, so the log still shows that no value was sent.
  if (secretName(name)) return value.empty() ? value : kRedacted;
  if (name == "val") {
    const bool signIn = std::any_of(fields.begin(), fields.end(),
                                    [](const auto& f) { return f.first == "mode" && f.second == "1001"; });
    // With mode 1001 among the fields, everything after the first bar is masked whatever its
    // shape. In other modes the value needs exactly one bar followed by 32 hex digits, so `7|2|9`
    // is logged unchanged.
    const size_t bar = value.find('|');
    if (bar != std::string::npos && (signIn || (value.find('|', bar + 1) == std::string::npos &&
                                                digestText(std::string_view(value).substr(bar + 1)))))
      return value.substr(0, bar + 1) + kRedacted;
  }
  return value;
}

}  // namespace

std::string EventLog::redactedText(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    // The name is read backwards from the `=`, but not past `i`, where the previous value ended.
    size_t start = eq;
    while (start > i && nameChar(static_cast<unsigned char>(text[start - 1]))) --start;
    // A further `=` does not end the value, so `token=ab==&x=1` becomes `token=<redacted>&x=1`.
    size_t end = eq + 1;
    while (end < text.size() && text[end] != '&' && text[end] != '#' && text[end] != '"' &&
           !std::isspace(static_cast<unsigned char>(text[end])))
      ++end;
    out.append(text, i, eq + 1 - i);
    if (start < eq && end > eq + 1 && secretName(std::string_view(text).substr(start, eq - start))) {
      out += kRedacted;
    } else {
      out.append(text, eq + 1, end - eq - 1);
    }
    i = end;
  }
  // Copies the tail after the last pair, or the whole text when it holds no `=`.
  out.append(text, std::min(i, text.size()), std::string::npos);
  return out;
}

EventLog::EventLog(const std::string& path) {
  if (!path.empty()) out_.open(path, std::ios::out | std::ios::trunc);
}

void EventLog::write(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& members) {
  if (!wanted()) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  std::vector<std::pair<std::string, std::string>> all = {
      {"kind", wire::jsonString(kind)},
      {"frame", wire::jsonNumber(frames_ ? static_cast<double>(frames_()) : 0)},
      {"ms", wire::jsonNumber(static_cast<double>(ms.count()))}};
  all.insert(all.end(), members.begin(), members.end());
  const std::string line = wire::jsonObject(all);
  // The listener comes before the file check, so it hears lines even when no file is open.
  if (listener_) listener_(line);
  if (!out_.is_open()) return;
  out_ << line << '\n';
  // Flushing each line keeps the log complete up to the last event if the process ends abruptly.
  out_.flush();
}

void EventLog::writeHttp(const std::string& method, const std::string& url, const wire::Fields& fields,
                         const platform::HttpResult& result) {
  if (!wanted()) return;
  std::vector<std::pair<std::string, std::string>> m = {{"method", wire::jsonString(method)},
                                                        {"url", wire::jsonString(redactedText(url))},
                                                        {"endpoint", wire::jsonString(endpointOf(url))},
                                                        {"fields", fieldsJson(fields)},
                                                        {"status", wire::jsonNumber(result.status)}};
  if (!result.error.empty()) m.emplace_back("error", wire::jsonString(redactedText(result.error)));
  // A GET's body is logged only by its size. Any other reply is logged as fields, or as a bare
  // JSON null when it does not decode as a form.
  if (method == "GET") {
    m.emplace_back("bytes", wire::jsonNumber(static_cast<double>(result.body.size())));
  } else if (auto reply = wire::decodeForm(result.body)) {
    m.emplace_back("reply", fieldsJson(reply->fields()));
  } else {
    m.emplace_back("reply", "null");
  }
  write("http", m);
}

// The whole set goes along with each value, because redactedValue looks for the mode among the
// other fields.
std::string EventLog::fieldsJson(const wire::Fields& fields) {
  std::vector<std::pair<std::string, std::string>> members;
  for (const auto& [name, value] : fields)
    members.emplace_back(name, wire::jsonString(redactedValue(fields, name, value)));
  return wire::jsonObject(members);
}

}  // namespace runtime
