// The database schema as numbered migrations, for both databases.
#pragma once

#include "sql_connection.h"

namespace school {

// Applies every migration newer than the database's recorded version in one transaction that
// holds the schema against other processes, so that processes starting together migrate once.
void applyMigrations(SqlConnection& connection);

// The number of the newest migration.
int latestMigration();

}  // namespace school
