/*
 * Wraps a database connection so that the SQL passed to it is recorded in a shared StatementLog
 * before it runs. The connector at the end builds one wrapper around each connection it opens, and
 * every wrapper writes to the same log, whose mutex lets connections on different threads add to
 * it. Text run through exec is logged at once, but a prepared statement is logged when it is first
 * stepped, not when it is prepared.
 */
#include "counting_connection.h"

namespace school::testing {

void StatementLog::add(std::string sql) {
  std::lock_guard lock(mutex_);
  sent_.push_back({std::this_thread::get_id(), std::move(sql)});
}

void StatementLog::clear() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

// Returns a copy made under the lock, so a caller can walk through it while other threads go on
// adding.
std::vector<SentStatement> StatementLog::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

namespace {

class CountingStatement final : public SqlStatement {
 public:
  CountingStatement(SqlStatement& inner, const char* sql, StatementLog& log) : inner_(inner), sql_(sql), log_(log) {}

  void bind(int i, std::string_view text) override { inner_.bind(i, text); }
  void bind(int i, int64_t number) override { inner_.bind(i, number); }
  void bind(int i, double number) override { inner_.bind(i, number); }
  void bindNull(int i) override { inner_.bindNull(i); }
  // Only the first step after construction or reset is logged: a query stepped four times to read
  // three rows counts once. Without reset clearing run_, a reused statement would be logged for
  // its first run only.
  bool step() override {
    if (!run_) log_.add(sql_);
    run_ = true;
    return inner_.step();
  }
  int changed() override { return inner_.changed(); }
  std::string_view text(int col) const override { return inner_.text(col); }
  int64_t int64(int col) const override { return inner_.int64(col); }
  double real(int col) const override { return inner_.real(col); }
  bool flag(int col) const override { return inner_.flag(col); }
  void reset() override {
    run_ = false;
    inner_.reset();
  }

 private:
  SqlStatement& inner_;
  const char* sql_;
  StatementLog& log_;
  bool run_ = false;
};

class CountingConnection final : public SqlConnection {
 public:
  CountingConnection(std::unique_ptr<SqlConnection> inner, StatementLog& log) : inner_(std::move(inner)), log_(log) {}

  Dialect dialect() const override { return inner_->dialect(); }
  void exec(const std::string& sql) override {
    log_.add(sql);
    inner_->exec(sql);
  }
  SqlStatement& prepared(const char* sql) override {
    // Compares pointers, not text, so a repeated call with the same literal gets its existing
    // wrapper back. The wrapper keeps the pointer too, so the text must outlive the connection.
    for (auto& s : statements_) {
      if (s.first == sql) return *s.second;
    }
    statements_.emplace_back(sql, std::make_unique<CountingStatement>(inner_->prepared(sql), sql, log_));
    return *statements_.back().second;
  }
  void beginRead() override { inner_->beginRead(); }
  void beginWrite() override { inner_->beginWrite(); }
  bool writing() const override { return inner_->writing(); }
  void commit() override { inner_->commit(); }
  void rollback() override { inner_->rollback(); }
  void beginMigrations() override { inner_->beginMigrations(); }
  int schemaVersion() override { return inner_->schemaVersion(); }
  void recordSchemaVersion(int version) override { inner_->recordSchemaVersion(version); }
  void heal() override { inner_->heal(); }

 private:
  std::unique_ptr<SqlConnection> inner_;
  StatementLog& log_;
  // Each wrapper sits behind a unique_ptr, so references already handed out stay valid when the
  // vector grows.
  std::vector<std::pair<const char*, std::unique_ptr<CountingStatement>>> statements_;
};

}  // namespace

SqlConnector countingConnector(SqlConnector connect, StatementLog& log) {
  // The log is captured by reference, so it must outlive the connector and every connection made
  // through it.
  return [connect = std::move(connect), &log] {
    return std::unique_ptr<SqlConnection>(std::make_unique<CountingConnection>(connect(), log));
  };
}

}  // namespace school::testing
