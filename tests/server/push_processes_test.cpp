// Two server processes on one PostgreSQL database deliver a burst of push messages, one of them
// killed in the middle of it: every message reaches the device, none is lost, and what the
// killed process had claimed is taken over once its claim ran out.
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "pg_cluster.h"
#include "pg_connection.h"
#include "push_receiver.h"
#include "server_process.h"
#include "sql_store.h"
#include "wire/form.h"
#include "wire/json_member.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// Modest for CI: a few seconds on two cores.
constexpr int kEvents = 300;
constexpr int kKillAfter = 100;
constexpr const char* kGateToken = "push-processes-gate";

class PushProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skipReason;
    cluster_ = PgCluster::fromEnvironment(&skipReason);
    if (!cluster_) GTEST_SKIP() << skipReason;
    dir_ = fs::temp_directory_path() / ("kelo-push-processes-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    name_ = "push_processes_" + std::to_string(::getpid());
    url_ = cluster_->createSeededDatabase(name_);
  }
  void TearDown() override {
    servers_.clear();
    if (cluster_) cluster_->dropDatabase(name_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  ServerProcess& start(int i) {
    servers_.push_back(std::make_unique<ServerProcess>(
        KELO_SCHOOL_SERVER_BIN,
        std::vector<std::string>{"--db", url_, "--data", (dir_ / "data").string(), "--push-claim-seconds", "2"},
        dir_ / ("server-" + std::to_string(i) + ".log"),
        std::vector<std::pair<std::string, std::string>>{{"KELO_GATE_TOKEN", kGateToken}}));
    return *servers_.back();
  }
  static int post(int port, const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port);
    const auto r = client.Post(path, headers, body, "application/x-www-form-urlencoded");
    return r ? r->status : -1;
  }

  std::optional<PgCluster> cluster_;
  fs::path dir_;
  std::string name_, url_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_F(PushProcessesTest, TwoProcessesOneKilledMidBurstDeliverEveryMessage) {
  PushReceiver receiver;
  // Slow enough that the killed process is in the middle of a claimed batch.
  receiver.delay(std::chrono::milliseconds(10));
  ServerProcess& doomed = start(0);
  ServerProcess& survivor = start(1);
  ASSERT_GT(doomed.port(), 0);
  ASSERT_GT(survivor.port(), 0);
  ASSERT_EQ(
      post(doomed.port(), "/APP_Reg.php",
           wire::encodeForm({{"UID", "DEMO-PARENT-02"}, {"notitoken", receiver.token("phone")}, {"notitype", "2"}})),
      200);

  const httplib::Headers gate = {{"Authorization", std::string("Bearer ") + kGateToken}};
  for (int i = 0; i < kEvents; ++i) {
    if (i == kKillAfter) {
      // Killed with the messages it holds claimed and unsent, or sent and not yet settled.
      receiver.waitFor(kKillAfter / 2);
      ::kill(doomed.pid(), SIGKILL);
    }
    const int port = i < kKillAfter && i % 2 == 0 ? doomed.port() : survivor.port();
    ASSERT_EQ(post(port, "/gate/arrival", "card=41003", gate), 200) << i;
  }

  std::set<std::string> ids;
  const auto all = [&] {
    ids.clear();
    const auto got = receiver.received();
    for (const ReceivedPush& p : got) ids.insert(wire::jsonStringMember(p.payload, "id").value_or(""));
    return got.size();
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  size_t total = 0;
  while ((total = all(), ids.size()) < static_cast<size_t>(kEvents) && std::chrono::steady_clock::now() < deadline) {
    receiver.waitFor(total + 1, std::chrono::seconds(1));
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kEvents)) << "messages lost";
  EXPECT_EQ(ids.count(""), 0u) << "a message that did not open";
  // The device drops a repeated id; a repeat comes only from what the killed process had sent
  // but not yet settled, at most one batch.
  EXPECT_LE(total - ids.size(), 10u);
  RecordProperty("repeats", static_cast<int>(total - ids.size()));

  SqlStore store(pgConnector(url_), 1);
  EXPECT_EQ(store.queuedPushes(), 0);
}

}  // namespace
}  // namespace school::testing
