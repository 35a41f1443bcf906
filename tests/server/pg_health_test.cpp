// /health reads the store: with its PostgreSQL database taken away it answers 503 (and counts
// a store error), and 200 "ok" again once the database is back.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "pg_cluster.h"
#include "server_process.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSafetyLimit = 60s;

class PgHealthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skipReason;
    cluster_ = PgCluster::fromEnvironment(&skipReason);
    if (!cluster_) GTEST_SKIP() << skipReason;
    dir_ = fs::temp_directory_path() / ("kelo-pg-health-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    name_ = "health_" + std::to_string(::getpid());
    url_ = cluster_->createEmptyDatabase(name_);
  }
  void TearDown() override {
    if (cluster_) {
      cluster_->setReachable(name_, true);
      cluster_->dropDatabase(name_);
    }
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  std::optional<PgCluster> cluster_;
  fs::path dir_;
  std::string name_, url_;
};

// The status /health answers once it answers `wanted`, or the last one seen at the limit.
int untilHealth(httplib::Client& client, int wanted, std::string* body) {
  const auto until = std::chrono::steady_clock::now() + kSafetyLimit;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    const auto res = client.Get("/health");
    status = res ? res->status : 0;
    if (res) *body = res->body;
    if (status == wanted) break;
    std::this_thread::sleep_for(20ms);
  }
  return status;
}

TEST_F(PgHealthTest, HealthAnswers503WhileTheDatabaseIsAwayAndOkOnceItIsBack) {
  ServerProcess server(KELO_SCHOOL_SERVER_BIN, {"--db", url_, "--data", (dir_ / "data").string()}, dir_ / "server.log");
  ASSERT_NE(server.port(), 0);
  httplib::Client client("127.0.0.1", server.port());
  std::string body;
  EXPECT_EQ(untilHealth(client, 200, &body), 200);
  EXPECT_EQ(body, "ok");

  cluster_->setReachable(name_, false);
  EXPECT_EQ(untilHealth(client, 503, &body), 503);
  EXPECT_EQ(body, "store unavailable");
  const auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->body.find("kelo_store_errors_total 0\n"), std::string::npos) << metrics->body;

  cluster_->setReachable(name_, true);
  EXPECT_EQ(untilHealth(client, 200, &body), 200);
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace
}  // namespace school::testing
