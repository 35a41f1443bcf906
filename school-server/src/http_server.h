// The HTTP front of the school server: cpp-httplib's request handling and routes behind the
// request gate, which holds every connection until a whole request has arrived; size limits,
// deadlines, keep-alive, a bounded pool of workers, and a log line for every refused request.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "access_log.h"
#include "app_files.h"
#include "http_limits.h"
#include "request_gate.h"
#include "school_service.h"
#include "server_metrics.h"

namespace school {

// The multipart field that carries the uploaded picture.
inline constexpr const char* kUploadField = "Filedata";

// The log line of a refused request: method and path, or no echo of a request line that
// did not parse (it may be any bytes a client sent, even a form with a password digest).
std::string refusalLine(const std::string& method, const std::string& path, int status);

class HttpServer {
 public:
  HttpServer(SchoolService& service, HttpLimits limits = {});
  ~HttpServer();
  // Binds to host:port (0 picks a free port); the bound port, or -1.
  int bind(const std::string& host, int port);
  // Writes a line for every answered request to `log` (it must outlive the server).
  void setAccessLog(AccessLog* log) { accessLog_ = log; }
  // Serves until stop() or drain(); returns false when the listener failed.
  bool run();
  // Serves the web app's folder at /app/ too; called before run().
  void serveApp(const AppFiles& files);
  // Stops the listener; run() then closes every connection.
  void stop();
  // Stops the listener; run() then lets the requests under way finish for up to `within`,
  // closes what is left and returns.
  void drain(std::chrono::milliseconds within);
  bool running() const;
  // Answers one whole request that came on no connection (a fuzz target's), as a worker does.
  RequestGate::Answer answerWhole(const std::string& request) { return answer(request, -1, true); }

 private:
  class Front;
  // Answers one whole request on a worker, and counts and logs it.
  RequestGate::Answer answer(const std::string& request, int fd, bool last);

  SchoolService& service_;
  HttpLimits limits_;
  std::unique_ptr<Front> server_;
  std::unique_ptr<RequestGate> gate_;
  std::optional<AppFiles> app_;
  int listening_ = -1;  // the listening socket, once bound
  ServerMetrics metrics_;
  AccessLog* accessLog_ = nullptr;
  std::string idPrefix_;  // of this process's request ids
  std::atomic<uint64_t> requests_{0};
  std::atomic<int64_t> drainMillis_{0};
};

}  // namespace school
