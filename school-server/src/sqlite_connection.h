// A connection to an SQLite file (WAL, foreign keys on) with its cache of prepared statements.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "sql_connection.h"

struct sqlite3;

namespace school {

class SqliteStatement;

class SqliteConnection final : public SqlConnection {
 public:
  // `busyWait`: how long it waits for the file's lock held by another process. `writers`: the
  // lock that the connections of one store take turns at before SQLite's own.
  explicit SqliteConnection(const std::string& path, std::chrono::milliseconds busyWait = std::chrono::seconds(10),
                            std::shared_ptr<std::mutex> writers = std::make_shared<std::mutex>());
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // "ok" when the database file is sound.
  std::string integrityCheck();

  Dialect dialect() const override { return Dialect::Sqlite; }
  void exec(const std::string& sql) override;
  SqlStatement& prepared(const char* sql) override;
  void beginRead() override;
  void beginWrite() override;
  bool writing() const override { return state_ == State::Writing; }
  void commit() override;
  void rollback() override;
  void beginMigrations() override;
  int schemaVersion() override;
  void recordSchemaVersion(int version) override;

 private:
  enum class State { Idle, Reading, Writing };
  void control(const char* sql);
  void finish(const char* sql);

  sqlite3* db_ = nullptr;
  std::shared_ptr<std::mutex> writers_;
  std::unique_lock<std::mutex> turn_;
  State state_ = State::Idle;
  std::unordered_map<const char*, std::unique_ptr<SqliteStatement>> cache_;
};

// Connections to the SQLite file at `path` that take turns to write.
SqlConnector sqliteConnector(const std::string& path, std::chrono::milliseconds busyWait = std::chrono::seconds(10));

}  // namespace school
