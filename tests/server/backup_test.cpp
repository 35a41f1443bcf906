// backup of a running SQLite store under write load: the copy passes SQLite's integrity check
// and holds every write the server acknowledged before the backup began.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "server_process.h"
#include "wire/form.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the backup command on a store that a server is writing to, then opens the copy directly
// with SQLite. Writer threads register devices over HTTP and note an identifier once the server
// has acknowledged it; what was noted before the backup began must be in the copy. The backup
// starts after 200 acknowledgements, and the writers go on until 50 more have come after it ends,
// so the copying happens amid writes. A second test names the store as its own target and expects
// a refusal.
constexpr int kWriters = 4;
constexpr size_t kWritesBeforeBackup = 200;
// One deadline for both waits together. If acknowledgements stall, the loops end and the check on
// the count fails, instead of the test hanging.
constexpr auto kSafetyLimit = 60s;

// The rows of a one-column query on the SQLite file at `path`.
std::vector<std::string> column(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // Opening read-only cannot create a missing file. A failed open or query leaves the result
  // empty, which does not equal the single row "ok" that a sound file gives.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    // Finalizing a null statement does nothing, so this also serves a failed prepare. The handle
    // is closed even when the open failed, as SQLite asks.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelo-backup-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(BackupTest, TheCopyOfAStoreUnderWriteLoadIsWholeAndHoldsEveryAcknowledgedWrite) {
  const fs::path db = dir_ / "school.db", copy = dir_ / "copy.db";
  ServerProcess server(KELO_SCHOOL_SERVER_BIN,
                       {"--db", db.string(), "--data", (dir_ / "data").string(), "--seed", "demo"},
                       dir_ / "server.log");
  ASSERT_NE(server.port(), 0);

  // Each acknowledged push registration is a device row the store has committed.
  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<bool> writing{true};
  // From here until the writers are joined no ASSERT is used: returning from the test with a
  // joinable thread would end the whole process.
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer's number is copied because the loop goes on changing it; the rest is shared by
    // reference and outlives the threads, which are joined below.
    writers.emplace_back([&, w] {
      httplib::Client client("127.0.0.1", server.port());
      for (int i = 0; writing; ++i) {
        // Unique across threads without sharing a counter: writer 2 names its sixth device
        // BACKUP-2-5.
        const std::string uid = "BACKUP-" + std::to_string(w) + "-" + std::to_string(i);
        const auto res = client.Post("/APP_Reg.php",
                                     wire::encodeForm({{"UID", uid}, {"notitoken", "token-" + uid}, {"notitype", "1"}}),
                                     "application/x-www-form-urlencoded");
        // A lost or refused request is not noted, since its row may or may not be stored. A body
        // that does not parse becomes an empty form and fails the comparison.
        if (res && res->status == 200 && wire::decodeForm(res->body).value_or(wire::Form{}).get("ret") == "1") {
          std::lock_guard lock(mutex);
          acknowledged.insert(uid);
        }
      }
    });
  }
  const auto until = std::chrono::steady_clock::now() + kSafetyLimit;
  const auto count = [&] {
    std::lock_guard lock(mutex);
    return acknowledged.size();
  };
  while (count() < kWritesBeforeBackup && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  std::set<std::string> before;
  {
    std::lock_guard lock(mutex);
    // Copied before the command starts. Writes acknowledged later may or may not fall into the
    // copy, so they are not demanded of it.
    before = acknowledged;
  }
  const ProgramRun backup = runProgram({"backup", "--db", db.string(), "--to", copy.string()}, {}, dir_ / "backup.log");
  // The writes went on while the copy was taken, and after it.
  const size_t atEnd = count();
  // With 340 acknowledged when the backup ended, this waits for 390.
  while (count() < atEnd + kWritesBeforeBackup / 4 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  // The writers finish before the server is stopped, so none is cut off in the middle of a
  // request.
  writing = false;
  for (auto& t : writers) t.join();
  EXPECT_EQ(server.stop(), 0);

  ASSERT_EQ(backup.exitStatus, 0) << backup.err;
  ASSERT_GE(before.size(), kWritesBeforeBackup);
  EXPECT_EQ(column(copy, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const auto rows = column(copy, "SELECT uid FROM devices WHERE uid LIKE 'BACKUP-%'");
  const std::set<std::string> copied(rows.begin(), rows.end());
  // Checked in one direction only: the copy may also hold rows written while it was being made.
  for (const auto& uid : before) EXPECT_TRUE(copied.count(uid)) << uid << " was acknowledged but is not in the copy";
  // The demo school came along too.
  EXPECT_FALSE(column(copy, "SELECT uid FROM devices WHERE uid = 'DEMO-PARENT-01'").empty());
  EXPECT_FALSE(fs::exists(dir_ / "copy.db.partial"));
}

TEST_F(BackupTest, ABackupNeverReplacesTheStoreItself) {
  const fs::path db = dir_ / "school.db";
  {
    // This server is there to create the store, and its object is gone before the backup runs.
    ServerProcess server(KELO_SCHOOL_SERVER_BIN, {"--db", db.string(), "--data", (dir_ / "data").string()},
                         dir_ / "server.log");
  }
  const ProgramRun run = runProgram({"backup", "--db", db.string(), "--to", db.string()}, {}, dir_ / "backup.log");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("the copy cannot replace the store"), std::string::npos) << run.err;
  // The file is still a whole database, so the refusal came before anything overwrote it.
  EXPECT_EQ(column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace school::testing
