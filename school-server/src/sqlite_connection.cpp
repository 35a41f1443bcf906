// The SQLite connection: statements, the request's snapshot and the writers' turns.
#include "sqlite_connection.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace school {

class SqliteStatement final : public SqlStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bind(int i, std::string_view v) override {
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void bind(int i, int64_t v) override { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind(int i, double v) override { check(sqlite3_bind_double(stmt_, i, v)); }
  void bindNull(int i) override { check(sqlite3_bind_null(stmt_, i)); }

  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
  }
  int changed() override { return sqlite3_changes(db_); }

  std::string_view text(int col) const override {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
  }
  int64_t int64(int col) const override { return sqlite3_column_int64(stmt_, col); }
  double real(int col) const override { return sqlite3_column_double(stmt_, col); }
  bool flag(int col) const override { return sqlite3_column_int(stmt_, col) != 0; }

  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

SqliteConnection::SqliteConnection(const std::string& path, std::chrono::milliseconds busyWait,
                                   std::shared_ptr<std::mutex> writers)
    : writers_(std::move(writers)) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()));
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
  cache_.clear();
  sqlite3_close(db_);
}

void SqliteConnection::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

SqlStatement& SqliteConnection::prepared(const char* sql) {
  auto& stmt = cache_[sql];
  if (!stmt) stmt = std::make_unique<SqliteStatement>(db_, sql);
  return *stmt;
}

// Fixed transaction control through the statement cache: no parse on each use.
void SqliteConnection::control(const char* sql) {
  SqlStatement& stmt = prepared(sql);
  try {
    stmt.step();
  } catch (const std::exception& e) {
    stmt.reset();
    throw std::runtime_error(std::string(sql) + " failed: " + e.what());
  }
  stmt.reset();
}

// A deferred transaction: the reads before the first write take one snapshot, not one each.
void SqliteConnection::beginRead() {
  control("BEGIN");
  state_ = State::Reading;
}

// The connections take turns at the writers' lock before SQLite's own, so that they queue and
// are woken in turn rather than sleeping in its busy handler (which starves some writers for
// seconds under a burst of them). The snapshot of the reads so far ends first.
void SqliteConnection::beginWrite() {
  if (state_ == State::Reading) finish("COMMIT");
  std::unique_lock turn(*writers_);
  control("BEGIN IMMEDIATE");
  turn_ = std::move(turn);
  state_ = State::Writing;
}

void SqliteConnection::commit() { finish("COMMIT"); }
void SqliteConnection::rollback() { finish("ROLLBACK"); }

// COMMIT or ROLLBACK of what is open; the writers' turn, if held, passes on.
void SqliteConnection::finish(const char* sql) {
  if (std::exchange(state_, State::Idle) == State::Idle) return;
  struct PassTurn {
    std::unique_lock<std::mutex>& turn;
    ~PassTurn() {
      if (turn.owns_lock()) turn.unlock();
    }
  } pass{turn_};
  control(sql);
}

// BEGIN IMMEDIATE holds the file's write lock: other processes wait to migrate.
void SqliteConnection::beginMigrations() { beginWrite(); }

int SqliteConnection::schemaVersion() {
  SqlStatement& stmt = prepared("PRAGMA user_version");
  const int version = stmt.step() ? static_cast<int>(stmt.int64(0)) : 0;
  stmt.reset();
  return version;
}

// The version is a number we own; it goes into the pragma text, not outside input.
void SqliteConnection::recordSchemaVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

std::string SqliteConnection::integrityCheck() {
  SqlStatement& stmt = prepared("PRAGMA integrity_check");
  std::string out;
  while (stmt.step()) {
    if (!out.empty()) out += "\n";
    out += stmt.text(0);
  }
  stmt.reset();
  return out;
}

SqlConnector sqliteConnector(const std::string& path, std::chrono::milliseconds busyWait) {
  auto writers = std::make_shared<std::mutex>();
  return [=] { return std::make_unique<SqliteConnection>(path, busyWait, writers); };
}

}  // namespace school
