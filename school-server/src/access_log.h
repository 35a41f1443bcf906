// The access log: one JSON object a line for every request a worker answered. It names the
// device only by the first 8 hex digits of its identifier's MD5 (as the refusal lines do) and
// holds no form value, query string, token or password digest.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace school {

struct AccessRecord {
  int64_t unixMillis = 0;  // when the answer was ready
  std::string id;          // the request id, also sent as the answer's X-Request-Id
  std::string method;
  std::string path;  // without its query string
  std::string mode;
  std::string device;  // the short digest, or empty
  int status = 0;
  double millis = 0;
  size_t bytes = 0;  // of the answer's body
};

// "2027-01-03T22:05:33.120Z"
std::string rfc3339Utc(int64_t unixMillis);
std::string accessLine(const AccessRecord& record);

class AccessLog {
 public:
  // Writes to `out` (stderr, or a file opened for appending), which it does not own.
  explicit AccessLog(std::FILE* out) : out_(out) {}
  void write(const AccessRecord& record);

 private:
  std::FILE* out_;
  std::mutex mutex_;
};

}  // namespace school
