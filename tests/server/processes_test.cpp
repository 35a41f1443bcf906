// Three server processes on one PostgreSQL database: they seed it once, serve 32 clients
// with mixed requests without an error, and a code or a grant raced on all three is taken
// once.
#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include "crypto.h"
#include "link_codes.h"
#include "pg_cluster.h"
#include "pg_connection.h"
#include "server_process.h"
#include "sql_store.h"
#include "wire/form.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// Used both as the number of servers and as the divisor that spreads clients and racers over them,
// so changing it changes the load as well.
constexpr int kProcesses = 3;

// Starts the servers in SetUp and stops them in TearDown. Tests reach them only over HTTP on their
// own ports, while mint() and the integrity check go to the shared database directly.
class ProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skipReason;
    // Without a cluster the test is skipped here. TearDown still runs after a skip, so it has to
    // cope with an unset cluster_, an empty dir_ and no servers.
    cluster_ = PgCluster::fromEnvironment(&skipReason);
    if (!cluster_) GTEST_SKIP() << skipReason;
    dir_ = fs::temp_directory_path() / ("kelo-processes-" + std::to_string(::getpid()));
    // A directory left by an earlier run with the same process id would mix old files into this
    // one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    name_ = "processes_" + std::to_string(::getpid());
    url_ = cluster_->createEmptyDatabase(name_);
    // All three are told to seed: the empty database is seeded once.
    for (int i = 0; i < kProcesses; ++i) {
      // The database and the data directory are shared by all servers; only the log file differs,
      // so each server's output can be searched separately.
      servers_.push_back(std::make_unique<ServerProcess>(
          KELO_SCHOOL_SERVER_BIN,
          std::vector<std::string>{"--db", url_, "--data", (dir_ / "data").string(), "--seed", "demo"}, log(i)));
    }
  }
  void TearDown() override {
    // The servers go before the database, since PostgreSQL refuses an ordinary drop while sessions
    // are still connected to it.
    servers_.clear();
    if (cluster_) cluster_->dropDatabase(name_);
    // With an error code, a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  fs::path log(int i) const { return dir_ / ("server-" + std::to_string(i) + ".log"); }
  std::string logText(int i) const {
    std::ifstream in(log(i));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Sends `fieldsOf(i)` from one client per process, three rounds, all at once; the replies' `key`.
  std::vector<std::string> race(const std::function<wire::Fields(int)>& fieldsOf, const std::string& key) {
    // Nine racers: racer i talks to process i % 3, so racers 0, 3 and 6 share the first server.
    constexpr int kRacers = 3 * kProcesses;
    // Sized before the threads start, so each thread writes only its own element and no lock is
    // needed; the joins come before anything reads it.
    std::vector<std::string> replies(kRacers);
    std::latch start(kRacers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRacers; ++i) {
      threads.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", servers_[static_cast<size_t>(i % kProcesses)]->port());
        // fieldsOf runs on all racer threads at once, so it must not change shared state. Client
        // and body are prepared before the latch, leaving only the request itself after it.
        const std::string body = wire::encodeForm(fieldsOf(i));
        start.arrive_and_wait();
        auto res = c.Post("/App_Core.php", body, "application/x-www-form-urlencoded");
        // A lost connection becomes the text "no reply", which matches none of the expected
        // answers; an unreadable body is looked up in an empty form.
        replies[static_cast<size_t>(i)] = res ? wire::decodeForm(res->body).value_or(wire::Form{})[key] : "no reply";
      });
    }
    for (auto& t : threads) t.join();
    return replies;
  }
  // Puts a link code straight into the database, without asking a server. The store gets only the
  // token's digest, so the returned token is the one copy a request can send.
  std::string mint(const std::string& card) {
    SqlStore store(pgConnector(url_), 1);
    const std::string token = newLinkToken();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    store.addLinkCode(linkTokenDigest(token), card, now, now + 600);
    return token;
  }

  std::optional<PgCluster> cluster_;
  fs::path dir_;
  std::string name_, url_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_F(ProcessesTest, SeedOnceServeThirtyTwoClientsWithoutErrorsAndTakeARacedCodeAndGrantOnce) {
  int seeded = 0;
  for (int i = 0; i < kProcesses; ++i) {
    ASSERT_GT(servers_[static_cast<size_t>(i)]->port(), 0) << logText(i);
    // Each log adds 0 or 1, so a sum of 1 means exactly one server reported seeding.
    seeded += logText(i).find("seeded the demo school") != std::string::npos;
  }
  EXPECT_EQ(seeded, 1);

  const std::vector<std::string> devices = {"DEMO-PARENT-01",  "DEMO-PARENT-02", "DEMO-PARENT-03", "DEMO-TEACHER-01",
                                            "DEMO-TEACHER-02", "DEMO-STAFF-01",  "DEMO-STUDENT-01"};
  std::atomic<int> errors{0}, requests{0};
  std::vector<std::thread> clients;
  // Client t uses process t % 3 and device t % 7: client 10 talks to the second server as
  // DEMO-TEACHER-01. Devices are therefore shared by clients on different processes.
  for (int t = 0; t < 32; ++t) {
    clients.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", servers_[static_cast<size_t>(t % kProcesses)]->port());
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      // A slow machine with 32 clients on three processes may answer late, not wrongly.
      c.set_read_timeout(30, 0);
      const std::string& uid = devices[static_cast<size_t>(t) % devices.size()];
      const char* modes[] = {"0", "1", "2", "4", "5", "7", "100", "5002", "7001", "5010"};
      for (int i = 0; i < 100; ++i) {
        // Each client sends every mode ten times. As lang is i % 2, a given mode always goes out
        // with the same language.
        const std::string mode = modes[i % 10];
        wire::Fields f = {{"mode", mode}, {"uid", uid}, {"lang", std::to_string(i % 2)}};
        if (mode == "5002") f.push_back({"val", "Ma"});
        // All clients write to card 41004, so the processes compete for the same records. For i =
        // 18 the value is 41004|2026-03-1|4.
        if (mode == "7001")
          f.push_back({"val", "41004|2026-03-" + std::to_string(1 + i % 9) + "|" + std::to_string(i % 7)});
        // The student depends on the client, not the round: client 9 sends 41001 in all its ten
        // requests, the same as client 0.
        if (mode == "5010") f.push_back({"val", "13|4100" + std::to_string(1 + t % 9) + "|2026-03-10-09-10"});
        auto res = c.Post("/App_Core.php", wire::encodeForm(f), "application/x-www-form-urlencoded");
        ++requests;
        // Only a missing reply, a status other than 200 or an undecodable form counts as an error.
        // A change refused inside a well-formed reply does not.
        if (!res || res->status != 200 || !wire::decodeForm(res->body)) ++errors;
      }
    });
  }
  for (auto& th : clients) th.join();
  EXPECT_EQ(requests.load(), 3200);
  EXPECT_EQ(errors.load(), 0);
  EXPECT_EQ(cluster_->integrityCheck(name_), "ok");

  // One code, scanned through all three processes at once by accounts without the card.
  const std::string token = mint("41020");
  const std::vector<std::string> racers = {"DEMO-PARENT-02", "DEMO-PARENT-03", "DEMO-TEACHER-01"};
  const auto replies = race(
      [&](int i) {
        // i / kProcesses picks the account while race() picks the process by i % kProcesses, so
        // every account tries every process: racer 4 is DEMO-PARENT-03 on the second server.
        return wire::Fields{
            {"mode", "2000"}, {"uid", racers[static_cast<size_t>(i) / kProcesses]}, {"lang", "0"}, {"val", token}};
      },
      "QR");
  EXPECT_EQ(
      std::count_if(replies.begin(), replies.end(), [](const std::string& r) { return r.rfind("41020|", 0) == 0; }), 1);
  // Also catches "no reply", which the count of winners alone would let through.
  for (const std::string& r : replies) EXPECT_TRUE(r.rfind("41020|", 0) == 0 || r == "0" || r == "-1") << r;

  // One grant to move a main link, used through all three at once.
  const std::string move = mint("41002");
  httplib::Client first("127.0.0.1", servers_[0]->port());
  const auto granted = first.Post(
      "/App_Core.php", wire::encodeForm({{"mode", "2000"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}, {"val", move}}),
      "application/x-www-form-urlencoded");
  ASSERT_TRUE(granted);
  // The scan must come first and answer -3: that is the step that leaves DEMO-PARENT-02 with the
  // grant the 2010 requests below use up.
  ASSERT_EQ(wire::decodeForm(granted->body).value_or(wire::Form{})["QR"], "-3");
  const auto moves = race(
      [](int) {
        return wire::Fields{{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}};
      },
      "res");
  EXPECT_EQ(std::count_if(moves.begin(), moves.end(), [](const std::string& r) { return r.rfind("41002|", 0) == 0; }),
            1);
  // Stricter than the first race: of nine replies one succeeds and the other eight must all be -1.
  EXPECT_EQ(std::count(moves.begin(), moves.end(), "-1"), static_cast<long>(moves.size()) - 1);
}

}  // namespace
}  // namespace school::testing
