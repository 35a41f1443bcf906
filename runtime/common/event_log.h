// EventLog: one JSON line per event (requests, haptics, dialogs) with frame and time.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http.h"
#include "wire/form.h"

namespace runtime {

class EventLog {
 public:
  // No file and no listener: events are dropped.
  explicit EventLog(const std::string& path = {});
  // The frame number stamped on each line.
  void setFrameSource(std::function<std::uint64_t()> frames) { frames_ = std::move(frames); }
  // Hears every line, with or without a file (the script's `until TEXT logged`).
  void setListener(std::function<void(const std::string& line)> listener) { listener_ = std::move(listener); }
  // Whether lines are written or heard at all.
  bool wanted() const { return out_.is_open() || listener_; }

  // `members` are name -> JSON text; kind, frame and ms are added in front.
  void write(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& members);

  // An HTTP exchange: method, URL, endpoint, the sent fields, the status, an error, and the
  // reply's fields (a GET's size in bytes), secrets redacted.
  void writeHttp(const std::string& method, const std::string& url, const wire::Fields& fields,
                 const platform::HttpResult& result);

  // Sent fields as a JSON object, secrets replaced by "<redacted>".
  static std::string fieldsJson(const wire::Fields& fields);
  // A URL or a message that may quote one: the value of every `name=value` whose name is a
  // secret's (an access token in a query) replaced by "<redacted>".
  static std::string redactedText(const std::string& text);

 private:
  std::ofstream out_;
  std::function<std::uint64_t()> frames_;
  std::function<void(const std::string& line)> listener_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace runtime
