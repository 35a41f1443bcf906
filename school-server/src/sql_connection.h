// The seam between the SQL store and one database connection: prepared statements, the
// request's transaction and the schema's recorded version.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace school {

enum class Dialect { Sqlite, Postgres };

// A prepared statement of one connection, in use by one query at a time.
class SqlStatement {
 public:
  virtual ~SqlStatement() = default;

  // Parameters count from 1.
  virtual void bind(int i, std::string_view text) = 0;
  virtual void bind(int i, int64_t number) = 0;
  virtual void bind(int i, double number) = 0;
  virtual void bindNull(int i) = 0;
  // Runs the statement on the first call; false when no row is left.
  virtual bool step() = 0;
  // Rows the statement changed, once run.
  virtual int changed() = 0;
  // The column's text in the current row: valid until the next step.
  virtual std::string_view text(int col) const = 0;
  virtual int64_t int64(int col) const = 0;
  virtual double real(int col) const = 0;
  // A truth value the statement computed.
  virtual bool flag(int col) const = 0;
  // Back to unbound and unrun, for the next query.
  virtual void reset() = 0;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  virtual Dialect dialect() const = 0;
  // Runs fixed SQL text, one statement or several; never outside input.
  virtual void exec(const std::string& sql) = 0;
  // The statement for `sql` (parameters `?`, or `?N` to use one twice), prepared on first use.
  // Keyed by the text's address: every statement is a string literal.
  virtual SqlStatement& prepared(const char* sql) = 0;

  // A request's transaction: its reads share one snapshot where the database gives one
  // cheaply, until its first write begins the writing, which writers do in turn.
  virtual void beginRead() = 0;
  virtual void beginWrite() = 0;
  virtual bool writing() const = 0;
  // End whatever beginRead or beginWrite opened.
  virtual void commit() = 0;
  virtual void rollback() = 0;

  // A write transaction that holds the schema against other processes migrating it.
  virtual void beginMigrations() = 0;
  // The number of the newest migration recorded.
  virtual int schemaVersion() = 0;
  virtual void recordSchemaVersion(int version) = 0;

  // Called before each use from the pool: a broken connection is opened again.
  virtual void heal() {}
};

// Opens a new connection to the store's database each call.
using SqlConnector = std::function<std::unique_ptr<SqlConnection>()>;

}  // namespace school
