// Http port: form POST, multipart upload of one file, GET.
#pragma once

#include <functional>
#include <string>

#include "wire/form.h"

namespace platform {

struct HttpResult {
  int status = 0;     // HTTP status; 0 when no answer came
  std::string body;   // the reply bytes
  std::string error;  // why it failed, when it did
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpDone = std::function<void(const HttpResult&)>;

class Http {
 public:
  virtual ~Http() = default;
  // POST of URL-encoded `fields` (application/x-www-form-urlencoded).
  virtual void post(const std::string& url, const wire::Fields& fields, HttpDone done) = 0;
  // Multipart form POST: `fields` as form fields and the file at `filePath` (a path below
  // the documents directory) in the part named `fileField`.
  virtual void upload(const std::string& url, const wire::Fields& fields, const std::string& fileField,
                      const std::string& filePath, HttpDone done) = 0;
  // GET of `url`, the reply bytes in the body.
  virtual void get(const std::string& url, HttpDone done) = 0;
};

}  // namespace platform
