// HTTP routes of the school server, and the library's server handed whole requests by the gate.
#include "http_server.h"

#include <httplib.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "crypto.h"
#include "repeated_fields.h"

namespace school {
namespace {

// Connections the kernel holds for the accepting thread (it caps this at net.core.somaxconn).
constexpr int kListenBacklog = 1024;

constexpr const char* kUploadPath = "/App_Upload.php";

// What the routes and the library learn of the request this worker answers, for its log line.
struct RequestNote {
  std::string id;
  std::string method;
  std::string path;
  std::string mode;
  std::string device;
  int status = 0;
  size_t bytes = 0;
};
thread_local RequestNote* tNote = nullptr;

constexpr size_t kMaxLoggedMode = 8;

// The mode and the short device digest of a request's fields: never a value besides.
void noteFields(const wire::Form& fields, const std::string& deviceField) {
  if (!tNote) return;
  tNote->mode = fields.get("mode").substr(0, kMaxLoggedMode);
  const std::string& uid = fields.get(deviceField);
  if (!uid.empty()) tNote->device = md5Hex(uid).substr(0, 8);
}

void noteForm(const std::string& body, const std::string& deviceField) {
  if (const auto form = wire::decodeForm(body)) noteFields(*form, deviceField);
}

// The label of a path in the metrics: a fixed few, never the path as sent.
std::string endpointOf(const std::string& path) {
  for (const char* known : {"/App_Core.php", "/App_Upload.php", "/APP_Reg.php", "/health", "/metrics"}) {
    if (path == known) return known + 1;
  }
  for (const char* prefix : {"/stdPic/", "/emPic/", "/userPic/", "/AppIcon/", "/AppProfile/"}) {
    if (path.rfind(prefix, 0) == 0) return "pictures";
  }
  if (path.rfind("/graph/", 0) == 0 || path.rfind("/line/", 0) == 0) return "social stand-ins";
  return "other";
}

// /metrics answers only a client on this machine that no proxy relayed: the counters say how
// the school uses the server, which is no business of the internet.
bool fromThisMachine(const httplib::Request& req) {
  const bool loopback =
      req.remote_addr.rfind("127.", 0) == 0 || req.remote_addr == "::1" || req.remote_addr.rfind("::ffff:127.", 0) == 0;
  return loopback && !req.has_header("X-Forwarded-For") && !req.has_header("Forwarded") && !req.has_header("X-Real-IP");
}

int64_t unixMillisNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void send(httplib::Response& res, const Answer& a) {
  res.status = a.status;
  res.set_content(a.body, a.contentType.c_str());
}

// The whole body, or nullopt with a 413 once it grows past `limit`.
std::optional<std::string> readBody(const httplib::ContentReader& reader, size_t limit, httplib::Response& res) {
  std::string body;
  bool tooLarge = false;
  const bool complete = reader([&](const char* data, size_t length) {
    tooLarge = body.size() + length > limit;
    if (!tooLarge) body.append(data, length);
    return !tooLarge;
  });
  if (complete) return body;
  if (tooLarge) {
    res.status = 413;
    res.set_header("Connection", "close");
  } else {
    res.status = 400;
  }
  return std::nullopt;
}

// Numeric host and port of a socket address.
void describe(const sockaddr_storage& addr, socklen_t length, std::string& ip, int& port) {
  char host[NI_MAXHOST] = {}, service[NI_MAXSERV] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return;
  }
  ip = host;
  port = std::atoi(service);
}

// One whole request in memory as the library reads it, and its answer collected for the gate.
class WholeRequestStream final : public httplib::Stream {
 public:
  WholeRequestStream(const std::string& request, int fd) : request_(request), fd_(fd) {}
  bool is_readable() const override { return read_ < request_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, request_.size() - read_);
    std::memcpy(ptr, request_.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    out_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) describe(addr, length, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage addr{};
    socklen_t length = sizeof addr;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length) == 0) describe(addr, length, ip, port);
  }
  socket_t socket() const override { return fd_; }
  std::string takeAnswer() { return std::move(out_); }

 private:
  const std::string& request_;
  size_t read_ = 0;
  int fd_;
  std::string out_;
};

// Runs each accepted connection's task at once on the accepting thread: the task only hands
// the socket to the gate.
class HandOver final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

}  // namespace

// The library's server with its connection handling replaced: accepted sockets go to the
// gate, and the gate's workers run the library's request handling on one whole request.
class HttpServer::Front final : public httplib::Server {
 public:
  void handTo(RequestGate& gate) { gate_ = &gate; }
  RequestGate::Answer serve(const std::string& request, int fd, bool last) {
    WholeRequestStream stream(request, fd);
    bool closed = false;
    process_request(stream, last, closed, [](httplib::Request&) {});
    return {stream.takeAnswer(), closed};
  }

 private:
  bool process_and_close_socket(socket_t sock) override {
    gate_->admit(sock);
    return true;
  }
  RequestGate* gate_ = nullptr;
};

std::string refusalLine(const std::string& method, const std::string& path, int status) {
  const std::string code = "HTTP " + std::to_string(status);
  bool known = (method == "GET" || method == "POST" || method == "HEAD") && !path.empty() && path.front() == '/';
  for (const char c : path) known = known && c > 0x20 && c < 0x7f;
  if (!known) return "refused a malformed request: " + code;
  constexpr size_t kMaxPath = 200;
  return "refused " + method + " " + path.substr(0, kMaxPath) + ": " + code;
}

HttpServer::HttpServer(SchoolService& service, HttpLimits limits)
    : service_(service), limits_(limits), server_(std::make_unique<Front>()), idPrefix_(randomHex(4) + "-") {
  gate_ = std::make_unique<RequestGate>(
      limits_,
      [this](const std::string& path) { return path == kUploadPath ? limits_.maxUploadBody : limits_.maxFormBody; },
      [this](const std::string& request, int fd, bool last) { return answer(request, fd, last); },
      [this](const std::string& path, int status) { metrics_.countRefusal(endpointOf(path), status); });
  server_->handTo(*gate_);
  server_->set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listening_ = sock;
  });
  server_->new_task_queue = [] { return new HandOver; };
  server_->set_keep_alive_max_count(limits_.keepAliveRequests);
  server_->set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.keepAliveIdle).count());
  server_->set_payload_max_length(limits_.maxUploadBody);
  server_->set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    if (tNote) res.set_header("X-Request-Id", tNote->id);
  });
  server_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400) std::fprintf(stderr, "%s\n", refusalLine(req.method, req.path, res.status).c_str());
    if (!tNote) return;
    tNote->method = req.method;
    tNote->path = req.path;
    tNote->status = res.status;
    tNote->bytes = res.body.size();
  });

  // Form bodies are read here rather than by the library, whose own form limit is 8 KiB.
  server_->Post("/App_Core.php",
                [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
                  if (const auto body = readBody(reader, limits_.maxFormBody, res)) {
                    noteForm(*body, "uid");
                    send(res, service_.core(*body));
                  }
                });
  server_->Post("/APP_Reg.php",
                [this](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
                  if (const auto body = readBody(reader, limits_.maxFormBody, res)) {
                    noteForm(*body, "UID");
                    send(res, service_.registration(*body));
                  }
                });
  server_->Post("/gate/arrival",
                [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                  if (const auto body = readBody(reader, limits_.maxFormBody, res)) {
                    send(res, service_.gateArrival(req.get_header_value("Authorization"), *body));
                  }
                });
  server_->Post(kUploadPath, [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.is_multipart_form_data()) {
      res.status = 400;
      res.set_content("ret=-1", "application/x-www-form-urlencoded");
      return;
    }
    std::vector<std::string> names;
    for (const auto& entry : req.files) names.push_back(entry.first);
    if (repeatedNameOf(names)) {
      std::fprintf(stderr, "refused App_Upload.php: a field is repeated\n");
      res.status = 400;
      res.set_content("ret=-1", "application/x-www-form-urlencoded");
      return;
    }
    wire::Form fields;
    const std::string* file = nullptr;
    for (const auto& [name, part] : req.files) {
      if (name == kUploadField) {
        if (!part.filename.empty() || !part.content.empty()) file = &part.content;
      } else if (part.filename.empty()) {
        fields.set(name, part.content);
      }
    }
    noteFields(fields, "uid");
    send(res, service_.upload(fields, file));
  });
  server_->Get("/graph/me", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.graphMe(req.get_param_value("access_token")));
  });
  // The stand-ins' pictures of their identities, the addresses a social sign-in hands over.
  server_->Get(R"(/graph/([0-9A-Za-z]{1,64})/picture)", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.socialPicture("facebook", req.matches[1]));
  });
  server_->Get(R"(/line/picture/([0-9A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.socialPicture("line", req.matches[1]));
  });
  // A health check reads the store: a server that cannot is taken out of the balancer's set.
  server_->Get("/health", [this](const httplib::Request&, httplib::Response& res) {
    const Answer a = service_.health();
    if (a.status != 200) metrics_.countStoreError();
    send(res, a);
  });
  server_->Get("/metrics", [this](const httplib::Request& req, httplib::Response& res) {
    if (!fromThisMachine(req)) {
      res.status = 404;
      return;
    }
    res.set_content(metrics_.exposition(gate_->openConnections()), "text/plain; version=0.0.4; charset=utf-8");
  });
  // A trivial answer: the benchmark's baseline.
  server_->Post("/health",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("ok=1", "text/plain"); });
  server_->Get(R"(/((?:stdPic|emPic|userPic|AppIcon|AppProfile)/.+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 res.set_header("X-Content-Type-Options", "nosniff");
                 send(res, service_.picture(req.matches[1]));
               });
}

HttpServer::~HttpServer() {
  server_->stop();
  gate_->stop();
}

int HttpServer::bind(const std::string& host, int port) {
  const int bound = port == 0 ? server_->bind_to_any_port(host) : server_->bind_to_port(host, port) ? port : -1;
  // The library listens with a queue of 5 connections not yet accepted: a burst of phones
  // connecting at once overflowed it, and the kernel dropped their handshakes (seconds of
  // retries, or a client that gave up). Listening again on the socket sets a longer queue.
  if (bound > 0 && listening_ >= 0) ::listen(listening_, kListenBacklog);
  return bound;
}

RequestGate::Answer HttpServer::answer(const std::string& request, int fd, bool last) {
  const auto start = std::chrono::steady_clock::now();
  RequestNote note;
  note.id = idPrefix_ + std::to_string(requests_.fetch_add(1, std::memory_order_relaxed) + 1);
  tNote = &note;
  RequestGate::Answer a = server_->serve(request, fd, last);
  tNote = nullptr;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string endpoint = endpointOf(note.path);
  metrics_.countRequest(endpoint, endpoint == "App_Core.php" || endpoint == "App_Upload.php" ? note.mode : "",
                        note.status, seconds);
  // The service answers 500 only when a store call threw.
  if (note.status == 500) metrics_.countStoreError();
  if (accessLog_) {
    accessLog_->write({unixMillisNow(), note.id, note.method, note.path, note.mode, note.device, note.status,
                       seconds * 1000, note.bytes});
  }
  return a;
}

// The gate closes once the listener has stopped, so that no connection arrives at a closed gate.
bool HttpServer::run() {
  const bool ok = server_->listen_after_bind();
  const auto within = std::chrono::milliseconds(drainMillis_.load());
  if (ok && within.count() > 0) {
    std::fprintf(stderr, "draining %zu connections for up to %lld ms\n", gate_->openConnections(),
                 static_cast<long long>(within.count()));
    gate_->drain(std::chrono::steady_clock::now() + within);
    const size_t left = gate_->openConnections();
    if (left) {
      std::fprintf(stderr, "drain deadline passed: closing %zu connections\n", left);
    } else {
      std::fprintf(stderr, "drained\n");
    }
  }
  gate_->stop();
  return ok;
}

void HttpServer::serveApp(const AppFiles& files) {
  app_.emplace(files);
  server_->Get("/app", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/app/", 301); });
  // Every answer is revalidated (no-cache): the service worker keeps the copies for an offline
  // start, and the tags make its update check cheap.
  server_->Get(R"(/app/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    AppFile f = app_->get(req.matches[1], req.get_header_value("If-None-Match"));
    res.status = f.status;
    res.set_header("X-Content-Type-Options", "nosniff");
    if (!f.etag.empty()) {
      res.set_header("ETag", f.etag);
      res.set_header("Cache-Control", "no-cache");
    }
    if (f.status != 304) res.set_content(f.body, f.contentType);
  });
}

void HttpServer::stop() {
  drainMillis_ = 0;
  server_->stop();
}

void HttpServer::drain(std::chrono::milliseconds within) {
  drainMillis_ = within.count();
  // Requests answered between the listener's close and the drain's start close too.
  gate_->closeAfterEveryAnswer();
  server_->stop();
}

bool HttpServer::running() const { return server_->is_running(); }

}  // namespace school
