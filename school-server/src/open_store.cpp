// The store a `--db` value names.
#include "open_store.h"

#include "pg_store.h"
#include "sqlite_store.h"

namespace school {

// Chooses the store by prefix alone: rfind at position 0 matches only the start, and other text is
// taken as an SQLite path.
bool isPostgresUrl(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> openStore(const std::string& db, int connections) {
  if (isPostgresUrl(db)) return std::make_unique<PgStore>(db, connections);
  return std::make_unique<SqliteStore>(db, connections);
}

}  // namespace school
