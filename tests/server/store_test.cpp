// The schema migrations of both stores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "pg_cluster.h"
#include "pg_connection.h"
#include "schema.h"
#include "sql_store.h"
#include "sqlite_connection.h"

namespace school {
namespace {

TEST(SqliteStoreTest, NewDatabaseGetsEveryMigrationAndReopensUnchanged) {
  const auto path = std::filesystem::temp_directory_path() / ("kelo-store-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    SqlStore store(sqliteConnector(path.string()), 2);
    EXPECT_EQ(store.schemaVersion(), latestMigration());
    EXPECT_TRUE(store.empty());
    store.touchDevice("D1", nullptr);
    EXPECT_FALSE(store.empty());
  }
  {
    SqlStore store(sqliteConnector(path.string()), 1);
    EXPECT_EQ(store.schemaVersion(), latestMigration());
    EXPECT_TRUE(store.device("D1").has_value());
    EXPECT_FALSE(store.identity("D1")->second.has_value());
    EXPECT_EQ(SqliteConnection(path.string()).integrityCheck(), "ok");
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
}

// The store's own connections take turns to write: a burst of requests that read and then
// write never meets the file's lock held by another of them, even with no wait allowed for it.
TEST(SqliteStoreTest, ConcurrentWritersOfOneStoreTakeTurnsWithoutWaitingOnTheFileLock) {
  const auto path = std::filesystem::temp_directory_path() / ("kelo-turns-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    constexpr int kWriters = 8, kEach = 60;
    SqlStore store(sqliteConnector(path.string(), std::chrono::milliseconds(0)), kWriters);
    store.touchDevice("D1", nullptr);
    const int64_t before = store.device("D1")->pfTime;
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) {
          try {
            store.asOneTransaction([&] {
              const int64_t seen = store.device("D1")->pfTime;
              store.advancePictureTime("D1", PictureSlot::Profile, seen);
            });
          } catch (const std::exception&) {
            ++failures;
          }
        }
      });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(store.device("D1")->pfTime, std::max<int64_t>(before, 0) + kWriters * kEach);
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
}

TEST(PgStoreTest, NewDatabaseGetsEveryMigrationOnceAndReopensUnchanged) {
  std::string skipReason;
  const auto cluster = testing::PgCluster::fromEnvironment(&skipReason);
  if (!cluster) GTEST_SKIP() << skipReason;
  const std::string name = "store_" + std::to_string(::getpid());
  const std::string url = cluster->createEmptyDatabase(name);
  {
    // Two stores opening a new database at once migrate it once.
    std::optional<SqlStore> a, b;
    std::thread other([&] { b.emplace(pgConnector(url), 1); });
    a.emplace(pgConnector(url), 2);
    other.join();
    EXPECT_EQ(a->schemaVersion(), latestMigration());
    EXPECT_TRUE(a->empty());
    a->touchDevice("D1", nullptr);
    EXPECT_FALSE(b->empty());
  }
  {
    SqlStore store(pgConnector(url), 1);
    EXPECT_EQ(store.schemaVersion(), latestMigration());
    EXPECT_TRUE(store.device("D1").has_value());
    EXPECT_FALSE(store.identity("D1")->second.has_value());
  }
  cluster->dropDatabase(name);
}

}  // namespace
}  // namespace school
