// Opens the store a `--db` value names: a postgresql:// (or postgres://) URL opens the SQL
// store on PostgreSQL connections, anything else is the path of an SQLite file.
#pragma once

#include <memory>
#include <string>

#include "store.h"

namespace school {

bool isPostgresUrl(const std::string& db);
std::unique_ptr<Store> openStore(const std::string& db, int connections);

}  // namespace school
