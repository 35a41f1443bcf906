// SIGTERM under load: the server stops accepting, answers every request it had begun to
// receive (bodies still arriving slowly), closes idle connections and exits 0; a body that
// never ends is cut at the drain deadline.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "server_process.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRounds = 20;
constexpr int kClients = 16;
constexpr auto kSafetyLimit = 30s;

// The head promises bodyLength bytes, so a request whose body stops short of that stays unfinished
// on the server.
std::string formRequestHead(size_t bodyLength) {
  return "POST /App_Core.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         std::to_string(bodyLength) + "\r\n\r\n";
}

// Probes by connecting over loopback and hanging up at once; nothing is sent.
bool listenerAccepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return connected;
}

// Waits until the server has closed its listener (it has taken the signal).
bool untilListenerCloses(int port) {
  // A steady clock keeps the limit unaffected by changes to the system time.
  const auto until = std::chrono::steady_clock::now() + kSafetyLimit;
  while (listenerAccepts(port)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class DrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directories;
    // anything left under the same name is removed before the test starts.
    dir_ = fs::temp_directory_path() / ("kelo-drain-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed removal there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::vector<std::string> serveArgs(const std::string& drainSeconds) const {
    return {"--db", (dir_ / "school.db").string(), "--data", (dir_ / "data").string(), "--drain-seconds", drainSeconds};
  }
  std::string log() const {
    std::ifstream in(dir_ / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST_F(DrainTest, EveryRequestUnderWayIsAnsweredAfterSigtermInTwentyRounds) {
  // Missing answers are added up over all rounds and checked at the end, so one lost request does
  // not stop the remaining rounds.
  int unanswered = 0;
  for (int round = 0; round < kRounds; ++round) {
    ServerProcess server(KELO_SCHOOL_SERVER_BIN, serveArgs("10"), dir_ / "server.log");
    ASSERT_NE(server.port(), 0) << log();
    // Each client's connection is in the server's hands (one answered request), and the next
    // request is half sent.
    std::vector<std::unique_ptr<RawConnection>> clients;
    std::vector<std::string> bodies;
    for (int i = 0; i < kClients; ++i) {
      auto c = std::make_unique<RawConnection>(server.port());
      ASSERT_TRUE(c->send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      ASSERT_TRUE(c->receiveUntil("\r\n\r\nok"));
      // Drops the health answer, so that statuses() later holds only what came back for the POST.
      c->clear();
      // The shortest body, "mode=0&lang=0&uid=DRAIN-0-0", has 27 bytes: 10 go out with the head,
      // 10 and then 7 after the signal. The cuts at 10 and 20 need every body to be longer than 20
      // bytes.
      bodies.push_back("mode=0&lang=0&uid=DRAIN-" + std::to_string(round) + "-" + std::to_string(i));
      ASSERT_TRUE(c->send(formRequestHead(bodies.back().size()) + bodies.back().substr(0, 10)));
      clients.push_back(std::move(c));
    }
    auto idle = std::make_unique<RawConnection>(server.port());
    ASSERT_TRUE(idle->send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(idle->receiveUntil("\r\n\r\nok"));
    idle->clear();

    ASSERT_EQ(::kill(server.pid(), SIGTERM), 0);
    // Without this wait the rest of the bodies could arrive before the server acts on the signal,
    // and the round would test ordinary requests instead of draining.
    ASSERT_TRUE(untilListenerCloses(server.port()));
    // The rest of every body arrives after the signal, in two pieces.
    for (int i = 0; i < kClients; ++i) ASSERT_TRUE(clients[i]->send(bodies[i].substr(10, 10)));
    for (int i = 0; i < kClients; ++i) ASSERT_TRUE(clients[i]->send(bodies[i].substr(20)));
    for (auto& c : clients) {
      c->receiveUntilClosed();
      // The list must be exactly one 200: no answer, an error status or a second answer all count
      // as unanswered.
      if (c->statuses() != std::vector<int>{200}) ++unanswered;
      EXPECT_NE(c->received().find("Connection: close"), std::string::npos);
    }
    // The idle connection is closed with nothing more said.
    EXPECT_TRUE(idle->receiveUntilClosed());
    EXPECT_EQ(idle->received(), "");
    EXPECT_EQ(server.stop(), 0) << log();
  }
  EXPECT_EQ(unanswered, 0) << "requests left without an answer in " << kRounds << " rounds";
  EXPECT_NE(log().find("drained"), std::string::npos) << log();
}

TEST_F(DrainTest, ABodyThatNeverEndsIsCutAtTheDeadlineAndTheServerStillExitsCleanly) {
  ServerProcess server(KELO_SCHOOL_SERVER_BIN, serveArgs("1"), dir_ / "server.log");
  ASSERT_NE(server.port(), 0) << log();
  RawConnection stalled(server.port());
  // Promises 100 bytes and sends 6, so the request is still waiting for 94 when the one-second
  // drain runs out.
  ASSERT_TRUE(stalled.send(formRequestHead(100) + "mode=0"));
  // This connection has its answer and is idle, so it should be gone before the deadline. The log
  // line expected below therefore speaks of 1 connection, not 2.
  RawConnection answered(server.port());
  ASSERT_TRUE(answered.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_TRUE(answered.receiveUntil("\r\n\r\nok"));
  EXPECT_EQ(server.stop(), 0);
  EXPECT_TRUE(stalled.receiveUntilClosed());
  // An empty list means the stalled connection was cut without any status line, not answered with
  // an error.
  EXPECT_EQ(stalled.statuses(), std::vector<int>{});
  EXPECT_NE(log().find("drain deadline passed: closing 1 connections"), std::string::npos) << log();
}

}  // namespace
}  // namespace school::testing
