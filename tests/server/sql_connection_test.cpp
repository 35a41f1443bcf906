// The connection seam: one statement text gives the same answers from SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pg_cluster.h"
#include "pg_connection.h"
#include "sqlite_connection.h"

namespace school {
namespace {

// Every database of this run: SQLite always, PostgreSQL in the pg. run.
std::vector<std::unique_ptr<SqlConnection>> everyDatabase() {
  std::vector<std::unique_ptr<SqlConnection>> out;
  out.push_back(std::make_unique<SqliteConnection>(":memory:"));
  std::string ignored;
  if (const auto cluster = testing::PgCluster::fromEnvironment(&ignored)) {
    out.push_back(std::make_unique<PgConnection>(cluster->url("postgres")));
  }
  return out;
}

std::string answer(SqlConnection& c, const char* sql, const std::vector<std::string>& values) {
  SqlStatement& s = c.prepared(sql);
  for (size_t i = 0; i < values.size(); ++i) s.bind(static_cast<int>(i + 1), std::string_view(values[i]));
  const std::string out = s.step() ? std::string(s.text(0)) : "no row";
  s.reset();
  return out;
}

TEST(SqlConnectionTest, ParametersAndLikeReadTheSameOnEveryDatabase) {
  struct Case {
    const char* sql;
    std::vector<std::string> values;
    std::string want;
  };
  const Case cases[] = {
      {"SELECT CAST(? AS TEXT) || '?'", {"a"}, "a?"},
      {"SELECT CAST(?2 AS TEXT) || ?1 || ?2", {"a", "b"}, "bab"},
      {"SELECT CASE WHEN 'Ban Suan' LIKE ? THEN 'found' ELSE 'none' END", {"%SUAN%"}, "found"},
      {"SELECT CASE WHEN 'Ban Suan' NOT LIKE ? THEN 'none' ELSE 'found' END", {"ban%"}, "found"},
      {"SELECT CASE WHEN 'LIKE ?' = ? THEN 'kept' ELSE 'rewritten' END", {"LIKE ?"}, "kept"},
      {"SELECT CASE WHEN 'Ban Suan' like ? THEN 'found' ELSE 'none' END", {"%an s%"}, "found"},
  };
  for (const auto& c : everyDatabase()) {
    for (const Case& k : cases) EXPECT_EQ(answer(*c, k.sql, k.values), k.want) << k.sql;
  }
}

TEST(SqlConnectionTest, NumbersNullsAndChangesComeBackAsBound) {
  for (const auto& c : everyDatabase()) {
    SqlStatement& number =
        c->prepared("SELECT CAST(? AS BIGINT), CAST(? AS DOUBLE PRECISION), CAST(? AS TEXT) IS NULL");
    number.bind(1, int64_t{9007199254740993});
    number.bind(2, 0.1);
    number.bindNull(3);
    ASSERT_TRUE(number.step());
    EXPECT_EQ(number.int64(0), 9007199254740993);
    EXPECT_EQ(number.real(1), 0.1);
    EXPECT_TRUE(number.flag(2));
    number.reset();

    c->exec("CREATE TEMP TABLE seen(n INTEGER)");
    SqlStatement& insert = c->prepared("INSERT INTO seen(n) VALUES (?), (?), (?)");
    for (int i = 1; i <= 3; ++i) insert.bind(i, int64_t{i});
    EXPECT_FALSE(insert.step());
    EXPECT_EQ(insert.changed(), 3);
    insert.reset();
    // A write rolled back leaves nothing behind.
    c->beginWrite();
    EXPECT_TRUE(c->writing());
    SqlStatement& remove = c->prepared("DELETE FROM seen WHERE n > ?");
    remove.bind(1, int64_t{1});
    EXPECT_FALSE(remove.step());
    EXPECT_EQ(remove.changed(), 2);
    remove.reset();
    c->rollback();
    EXPECT_FALSE(c->writing());
    EXPECT_EQ(answer(*c, "SELECT CAST(COUNT(*) AS TEXT) FROM seen", {}), "3");
  }
}

}  // namespace
}  // namespace school
