// A seeded demo school served over real HTTP on a free loopback port, with a manual clock.
// The school is in SQLite, or in PostgreSQL when the run names a test cluster (the pg. tests).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "clock.h"
#include "http_server.h"
#include "pg_cluster.h"
#include "school_service.h"
#include "store.h"
#include "wire/form.h"

namespace school::testing {

// 2026-03-10 03:00 UTC, a Tuesday; the school's clock runs in UTC+7.
inline constexpr int64_t kStartTime = 1773111600;
inline constexpr int64_t kOffset = 7 * 3600;

class SchoolServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // POST App_Core.php with `fields`; the decoded reply (empty when the body is no form).
  wire::Form core(const wire::Fields& fields, int* status = nullptr);
  wire::Form reg(const wire::Fields& fields);
  httplib::Result post(const std::string& path, const std::string& body);
  // A fingerprint of every row of every table.
  std::string dump();
  // "ok" when the database passes its engine's own checks.
  std::string integrityCheck();

  std::filesystem::path dir_;
  std::filesystem::path dataDir_;
  std::unique_ptr<ManualClock> clock_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<SchoolService> service_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;

  // Set in a PostgreSQL run: the cluster and this test's database.
  std::optional<PgCluster> pg_;
  std::string database_;

  static std::filesystem::path templateDir_;
};

}  // namespace school::testing
