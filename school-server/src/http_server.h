// The HTTP front of the school server (cpp-httplib): routes, size limits, time-outs, a
// bounded pool of workers, TCP_NODELAY, and a log line for every refused request.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>

#include "school_service.h"

namespace school {

struct HttpLimits {
  size_t maxFormBody = 64 * 1024;          // App_Core.php and APP_Reg.php
  size_t maxUploadBody = 8 * 1024 * 1024;  // App_Upload.php, the whole multipart body
  int threads = 8;
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
};

// The multipart field that carries the uploaded picture.
inline constexpr const char* kUploadField = "Filedata";

// The log line of a refused request: method and path, or no echo of a request line that
// did not parse (it may be any bytes a client sent, even a form with a password digest).
std::string refusalLine(const std::string& method, const std::string& path, int status);

class HttpServer {
 public:
  HttpServer(SchoolService& service, HttpLimits limits = {});
  // Binds to host:port (0 picks a free port); the bound port, or -1.
  int bind(const std::string& host, int port);
  // Serves until stop(); returns false when the listener failed.
  bool run();
  void stop();
  bool running() const { return server_.is_running(); }

 private:
  SchoolService& service_;
  HttpLimits limits_;
  httplib::Server server_;
};

}  // namespace school
