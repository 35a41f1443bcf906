// HTTP routes of the school server.
#include "http_server.h"

#include <cstdio>
#include <cstdlib>

namespace school {
namespace {

void send(httplib::Response& res, const Answer& a) {
  res.status = a.status;
  res.set_content(a.body, a.contentType.c_str());
}

}  // namespace

std::string refusalLine(const std::string& method, const std::string& path, int status) {
  const std::string code = "HTTP " + std::to_string(status);
  bool known = (method == "GET" || method == "POST" || method == "HEAD") && !path.empty() && path.front() == '/';
  for (const char c : path) known = known && c > 0x20 && c < 0x7f;
  if (!known) return "refused a malformed request: " + code;
  constexpr size_t kMaxPath = 200;
  return "refused " + method + " " + path.substr(0, kMaxPath) + ": " + code;
}

HttpServer::HttpServer(SchoolService& service, HttpLimits limits) : service_(service), limits_(limits) {
  const int threads = limits_.threads > 0 ? limits_.threads : 1;
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server_.set_tcp_nodelay(true);
  server_.set_read_timeout(limits_.readTimeoutSeconds, 0);
  server_.set_write_timeout(limits_.writeTimeoutSeconds, 0);
  server_.set_keep_alive_max_count(1000);
  server_.set_keep_alive_timeout(5);
  server_.set_payload_max_length(limits_.maxUploadBody);

  // Form endpoints take far less than an upload; refuse a large one before reading it.
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const size_t limit = req.path == "/App_Upload.php" ? limits_.maxUploadBody : limits_.maxFormBody;
    const std::string length = req.get_header_value("Content-Length");
    if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > limit) {
      // The client is told to close rather than send the rest of the body.
      res.status = 413;
      res.set_header("Connection", "close");
      res.set_content("request body too large", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    if (res.status >= 400) std::fprintf(stderr, "%s\n", refusalLine(req.method, req.path, res.status).c_str());
  });

  server_.Post("/App_Core.php", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > limits_.maxFormBody) {
      res.status = 413;
      return;
    }
    send(res, service_.core(req.body));
  });
  server_.Post("/APP_Reg.php", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.body.size() > limits_.maxFormBody) {
      res.status = 413;
      return;
    }
    send(res, service_.registration(req.body));
  });
  server_.Post("/App_Upload.php", [this](const httplib::Request& req, httplib::Response& res) {
    if (!req.is_multipart_form_data()) {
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
    send(res, service_.upload(fields, file));
  });
  server_.Get("/graph/me", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.graphMe(req.get_param_value("access_token")));
  });
  // The stand-ins' pictures of their identities, the addresses a social sign-in hands over.
  server_.Get(R"(/graph/([0-9A-Za-z]{1,64})/picture)", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.socialPicture("facebook", req.matches[1]));
  });
  server_.Get(R"(/line/picture/([0-9A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
    send(res, service_.socialPicture("line", req.matches[1]));
  });
  // A trivial answer for health checks and as the benchmark's baseline.
  server_.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server_.Post("/health",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok=1", "text/plain"); });
  server_.Get(
      R"(/((?:stdPic|emPic|userPic|AppIcon|AppProfile)/.+))",
      [this](const httplib::Request& req, httplib::Response& res) { send(res, service_.picture(req.matches[1])); });
}

int HttpServer::bind(const std::string& host, int port) {
  if (port == 0) return server_.bind_to_any_port(host);
  return server_.bind_to_port(host, port) ? port : -1;
}

bool HttpServer::run() { return server_.listen_after_bind(); }

void HttpServer::stop() { server_.stop(); }

}  // namespace school
