// What an operator relies on of a running server: the service manager hears READY=1 once the
// port answers and STOPPING=1 on SIGTERM; /metrics counts the requests made and shows only to
// this machine; the access log has a JSON line for each request without its secrets; a
// PostgreSQL host that never answers ends the start with an error instead of a hang.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "crypto.h"
#include "program_run.h"
#include "server_process.h"
#include "wire/form.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSafetyLimitMs = 30'000;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A datagram socket bound where $NOTIFY_SOCKET names it: a path, or "@name" (abstract).
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& name) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, name.data(), name.size());
    if (name[0] == '@') a.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0;
  }
  ~NotifySocket() { ::close(fd_); }
  bool bound() const { return bound_; }
  // The next datagram, or "" when none came within the safety limit.
  std::string receive() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, kSafetyLimitMs) != 1) return "";
    char buffer[4096];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
};

class OperatorsKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelo-operators-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::vector<std::string> storeArgs() const {
    return {"--db", (dir_ / "school.db").string(), "--data", (dir_ / "data").string()};
  }
  fs::path dir_;
};

TEST_F(OperatorsKitTest, TheServiceManagerHearsReadyOnceThePortAnswersAndStoppingOnSigterm) {
  for (const std::string& name :
       {(dir_ / "notify").string(), "@kelo-notify-" + std::to_string(::getpid()) + "-" + randomHex(4)}) {
    SCOPED_TRACE(name);
    NotifySocket manager(name);
    ASSERT_TRUE(manager.bound());
    ServerProcess server(KELO_SCHOOL_SERVER_BIN, storeArgs(), dir_ / "server.log", {{"NOTIFY_SOCKET", name}});
    ASSERT_NE(server.port(), 0);
    const std::string ready = manager.receive();
    EXPECT_NE(ready.find("READY=1"), std::string::npos) << ready;
    httplib::Client client("127.0.0.1", server.port());
    const auto res = client.Get("/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_NE(manager.receive().find("STOPPING=1"), std::string::npos);
  }
}

TEST_F(OperatorsKitTest, MetricsCountTheRequestsMadeAndTheAccessLogKeepsNoSecrets) {
  std::vector<std::string> args = storeArgs();
  args.insert(args.end(), {"--seed", "demo", "--access-log", (dir_ / "access.log").string()});
  ServerProcess server(KELO_SCHOOL_SERVER_BIN, args, dir_ / "server.log");
  ASSERT_NE(server.port(), 0) << readFile(dir_ / "server.log");
  httplib::Client client("127.0.0.1", server.port());
  const auto form = [&](const char* path, const wire::Fields& fields) {
    return client.Post(path, wire::encodeForm(fields), "application/x-www-form-urlencoded");
  };
  const auto configuration = form("/App_Core.php", {{"mode", "0"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  ASSERT_TRUE(configuration);
  EXPECT_EQ(configuration->status, 200);
  const auto signIn = form(
      "/App_Core.php",
      {{"mode", "1001"}, {"uid", "DEMO-PARENT-02"}, {"user", "somchai"}, {"pass", "0123456789abcdef0123456789abcdef"}});
  ASSERT_TRUE(signIn);
  const auto push =
      form("/APP_Reg.php", {{"UID", "DEMO-PARENT-01"}, {"notitoken", "PUSH-TOKEN-77"}, {"notitype", "1"}});
  ASSERT_TRUE(push);
  ASSERT_TRUE(client.Get("/graph/me?fields=email,name&access_token=FB-TOKEN-99"));
  // Refused before any worker sees it: counted, though not timed or logged as served.
  httplib::Client oversized("127.0.0.1", server.port());
  (void)oversized.Post("/App_Core.php", std::string(70 * 1024, 'x'), "application/x-www-form-urlencoded");

  const auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  EXPECT_NE(metrics->body.find("# TYPE kelo_requests_total counter\n"), std::string::npos);
  EXPECT_NE(metrics->body.find("kelo_requests_total{endpoint=\"App_Core.php\",mode=\"0\",status=\"200\"} 1\n"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("kelo_requests_total{endpoint=\"APP_Reg.php\",mode=\"\",status=\"200\"} 1\n"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("kelo_requests_total{endpoint=\"App_Core.php\",mode=\"\",status=\"413\"} 1\n"),
            std::string::npos)
      << metrics->body;
  EXPECT_NE(metrics->body.find("kelo_request_duration_seconds_count 4\n"), std::string::npos) << metrics->body;
  EXPECT_NE(metrics->body.find("kelo_request_duration_seconds_bucket{le=\"+Inf\"} 4\n"), std::string::npos);
  EXPECT_NE(metrics->body.find("# TYPE kelo_open_connections gauge\nkelo_open_connections "), std::string::npos);
  EXPECT_NE(metrics->body.find("kelo_store_errors_total 0\n"), std::string::npos);
  // Relayed by a proxy, the request is not from this machine's operator.
  const auto relayed = client.Get("/metrics", {{"X-Forwarded-For", "203.0.113.9"}});
  ASSERT_TRUE(relayed);
  EXPECT_EQ(relayed->status, 404);
  EXPECT_EQ(server.stop(), 0);

  const std::string log = readFile(dir_ / "access.log");
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 6u) << log;
  const std::regex shape(
      R"re(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","id":"[0-9a-f]{8}-\d+","method":"(GET|POST)","path":"/[^"]*","mode":"\d*","device":"([0-9a-f]{8})?","status":\d{3},"ms":\d+\.\d{3},"bytes":\d+\})re");
  for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, shape)) << l;
  EXPECT_NE(lines[0].find(R"("method":"POST","path":"/App_Core.php","mode":"0","device":")" +
                          md5Hex("DEMO-PARENT-01").substr(0, 8) + R"(","status":200)"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(configuration->get_header_value("X-Request-Id")), std::string::npos);
  EXPECT_NE(lines[3].find(R"("path":"/graph/me","mode":"")"), std::string::npos) << lines[3];
  for (const char* secret : {"DEMO-PARENT", "somchai", "0123456789abcdef", "PUSH-TOKEN-77", "FB-TOKEN-99"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

// A listener that takes connections and never says a word, as a firewalled database host.
TEST_F(OperatorsKitTest, APostgresHostThatNeverAnswersEndsTheStartWithAnErrorNamingTheHost) {
  const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(silent, 16), 0);
  socklen_t length = sizeof a;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &length);
  const std::string port = std::to_string(ntohs(a.sin_port));
  const ProgramRun run = runProgram(
      {"serve", "--db", "postgresql://kelo:S3cretPw@127.0.0.1:" + port + "/kelo", "--data", (dir_ / "data").string()},
      {}, dir_ / "server.log");
  ::close(silent);
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(run.port, 0);
  EXPECT_NE(run.err.find("cannot connect to the database at 127.0.0.1:" + port), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("timeout"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("S3cretPw"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace school::testing
