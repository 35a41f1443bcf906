// The store a `--db` value names.
#include "open_store.h"

#include "pg_connection.h"
#include "sql_store.h"
#include "sqlite_connection.h"

namespace school {

// Picks the connector by the scheme at the very start of the value, matched case-sensitively, and
// hands it to one SqlStore either way.
bool isPostgresUrl(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const std::string& db, int connections) {
  return std::make_unique<SqlStore>(isPostgresUrl(db) ? pgConnector(db) : sqliteConnector(db), connections);
}

}  // namespace school
