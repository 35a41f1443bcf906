// The SQLite store's schema migrations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "schema.h"
#include "sqlite_store.h"

namespace school {
namespace {

TEST(SqliteStoreTest, NewDatabaseGetsEveryMigrationAndReopensUnchanged) {
  const auto path = std::filesystem::temp_directory_path() / ("kelo-store-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    SqliteStore store(path.string(), 2);
    EXPECT_EQ(store.schemaVersion(), latestMigration());
    EXPECT_TRUE(store.empty());
    store.touchDevice("D1", nullptr);
    EXPECT_FALSE(store.empty());
  }
  {
    SqliteStore store(path.string(), 1);
    EXPECT_EQ(store.schemaVersion(), latestMigration());
    EXPECT_TRUE(store.device("D1").has_value());
    EXPECT_FALSE(store.identity("D1")->second.has_value());
    EXPECT_EQ(store.integrityCheck(), "ok");
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");
  std::filesystem::remove(path.string() + "-shm");
}

}  // namespace
}  // namespace school
