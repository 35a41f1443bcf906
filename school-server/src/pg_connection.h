// A libpq connection to a PostgreSQL database with its prepared statements.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "sql_connection.h"

typedef struct pg_conn PGconn;

namespace school {

class PgStatement;

class PgConnection final : public SqlConnection {
 public:
  explicit PgConnection(const std::string& url);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Dialect dialect() const override { return Dialect::Postgres; }
  void exec(const std::string& sql) override;
  SqlStatement& prepared(const char* sql) override;
  // Each read sees what is committed when it runs: a snapshot would cost a round trip.
  void beginRead() override {}
  void beginWrite() override;
  bool writing() const override { return writing_; }
  void commit() override;
  void rollback() override;
  void beginMigrations() override;
  int schemaVersion() override;
  void recordSchemaVersion(int version) override;
  void heal() override;

 private:
  PGconn* conn_;
  bool writing_ = false;
  std::unordered_map<const char*, std::unique_ptr<PgStatement>> statements_;
};

// Connections to the database at `url` (postgresql://...).
SqlConnector pgConnector(const std::string& url);

}  // namespace school
