// A seeded demo school served over real HTTP on a free loopback port, with a manual clock.
// The school is in SQLite, or in PostgreSQL when the run names a test cluster (the pg. tests).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "clock.h"
#include "http_server.h"
#include "pg_cluster.h"
#include "school_service.h"
#include "sql_connection.h"
#include "store.h"
#include "wire/form.h"

namespace school::testing {

// 2026-03-10 03:00 UTC, a Tuesday; the school's clock runs in UTC+7.
inline constexpr int64_t kStartTime = 1773111600;
inline constexpr int64_t kOffset = 7 * 3600;

// A plain TCP connection to the server, for requests an HTTP client would not send. Reads
// give up after a safety limit far beyond any answer's time.
class RawConnection {
 public:
  // Connects from the loopback address `from` (such as "127.0.0.2") when given.
  explicit RawConnection(int port, const char* from = nullptr);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool send(std::string_view bytes);
  // Closes the sending side, as a client does that has nothing more to send.
  void endSending();
  // Reads until `text` has arrived since the last clear(); false when the server closed first.
  bool receiveUntil(std::string_view text);
  // Reads until the server closes the connection; false when it is still open at the limit.
  bool receiveUntilClosed();
  // Whether the server has closed the connection, waiting at most `wait` for it.
  bool closedWithin(std::chrono::milliseconds wait);
  // The status codes of the answers received since the last clear(), in order.
  std::vector<int> statuses() const;
  const std::string& received() const { return received_; }
  void clear() { received_.clear(); }

 private:
  // Waits up to `wait` for bytes; -1 on a fault, 0 when the server closed, else the count.
  long receive(std::chrono::milliseconds wait);
  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

class SchoolServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // The connections the server's store opens: the database's own, unless a suite looks at them.
  virtual SqlConnector connector(SqlConnector database) { return database; }

  // POST App_Core.php with `fields`; the decoded reply (empty when the body is no form).
  wire::Form core(const wire::Fields& fields, int* status = nullptr);
  wire::Form reg(const wire::Fields& fields);
  // Registers `uid` as a device whose user skipped sign-in: a guest account with no card.
  void registerSkippedDevice(const std::string& uid);
  httplib::Result post(const std::string& path, const std::string& body);
  // POST App_Upload.php: `bytes` as the file in Filedata, with `val` when it is not empty.
  httplib::Result upload(const std::string& mode, const std::string& uid, const std::string& bytes,
                         const std::string& val = "");
  // A fingerprint of every row of every table.
  std::string dump();
  // The store as a command's --db names it: the SQLite file or the PostgreSQL URL.
  std::string storeAddress() const;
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
