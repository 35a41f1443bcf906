// The PostgreSQL database schema as numbered migrations.
#pragma once

typedef struct pg_conn PGconn;

namespace school {

// Applies every migration newer than the database's recorded version, in one transaction
// under an advisory lock, so that processes starting together migrate once.
void applyPgMigrations(PGconn* conn);

// The number of the newest PostgreSQL migration.
int latestPgMigration();

}  // namespace school
