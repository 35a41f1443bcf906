// The database schema as numbered migrations.
#pragma once

struct sqlite3;

namespace school {

// Applies every migration newer than the database's `user_version`, each in its own
// transaction, and records the new number.
void applyMigrations(sqlite3* db);

// The number of the newest migration.
int latestMigration();

}  // namespace school
