// The test PostgreSQL cluster: template school, databases per test, dumps and checks.
#include "pg_cluster.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "clock.h"
#include "demo_seed.h"
#include "pg_connection.h"
#include "server_fixture.h"
#include "sql_store.h"

namespace fs = std::filesystem;

namespace school::testing {
namespace {

// Gives each PostgreSQL test its own database by copying a template that holds the demo school.
// The first createSeededDatabase() on a cluster builds the template under a lock, and later calls,
// also from other processes, find it and copy it. Each operation on the cluster opens its own
// connection, and failed statements are thrown as exceptions, except that integrityCheck() returns
// their text.
constexpr const char* kTemplate = "kelo_template";

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Conn connect(const std::string& url) {
  // Owned at once, because libpq wants PQfinish even for a connection that failed.
  Conn c(PQconnectdb(url.c_str()), &PQfinish);
  if (PQstatus(c.get()) != CONNECTION_OK)
    throw std::runtime_error("cannot connect: " + std::string(PQerrorMessage(c.get())));
  // Drops notices, such as the one for DROP DATABASE IF EXISTS on a missing database, which libpq
  // would otherwise print to stderr.
  PQsetNoticeProcessor(
      c.get(), [](void*, const char*) {}, nullptr);
  return c;
}

// Test-only SQL: database and table names are the tests' own or come from the catalogue.
Result exec(PGconn* c, const std::string& sql) {
  Result r(PQexec(c, sql.c_str()), &PQclear);
  const auto status = PQresultStatus(r.get());
  // A null result from PQexec reads as a fatal error here, so it is thrown as well.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + PQerrorMessage(c));
  }
  return r;
}

}  // namespace

std::optional<PgCluster> PgCluster::fromEnvironment(std::string* skipReason) {
  const char* state = std::getenv("KELO_TEST_PG");
  if (!state || !*state) {
    *skipReason = "not a PostgreSQL run (the pg. tests set KELO_TEST_PG)";
    return std::nullopt;
  }
  std::ifstream in(state);
  std::string dir, url;
  // The file holds the cluster's folder and the admin URL, separated by white space, so neither
  // may contain a space. A missing file or one with a single word counts as PostgreSQL not being
  // installed.
  if (!(in >> dir >> url)) {
    *skipReason = "PostgreSQL is not installed, so the PostgreSQL tests are skipped (scripts/setup installs it)";
    return std::nullopt;
  }
  return PgCluster(dir, url);
}

std::string PgCluster::url(const std::string& name) const {
  // Replaces what follows the last slash, so a URL ending in /postgres ends in /t1 for the name
  // t1.
  return adminUrl_.substr(0, adminUrl_.rfind('/') + 1) + name;
}

void PgCluster::ensureTemplate() const {
  Conn admin = connect(adminUrl_);
  // One test process seeds the template; the others wait for it here.
  exec(admin.get(), "SELECT pg_advisory_lock(7236600)");
  try {
    if (PQntuples(
            exec(admin.get(), std::string("SELECT 1 FROM pg_database WHERE datname = '") + kTemplate + "'").get()) ==
        0) {
      const std::string building = std::string(kTemplate) + "_building";
      exec(admin.get(), "DROP DATABASE IF EXISTS " + building);
      exec(admin.get(), "CREATE DATABASE " + building);
      fs::remove_all(templatePictures());
      {
        SqlStore store(pgConnector(url(building)), 1);
        ManualClock clock(kStartTime, kOffset);
        if (!seedDemoSchool(store, clock, templatePictures())) throw std::runtime_error("template seed failed");
      }
      exec(admin.get(), "ALTER DATABASE " + building + " RENAME TO " + kTemplate);
    }
  } catch (...) {
    exec(admin.get(), "SELECT pg_advisory_unlock(7236600)");
    throw;
  }
  exec(admin.get(), "SELECT pg_advisory_unlock(7236600)");
}

std::string PgCluster::createSeededDatabase(const std::string& name) const {
  ensureTemplate();
  Conn admin = connect(adminUrl_);
  // FORCE ends sessions left over from an earlier run, which would otherwise block the drop.
  exec(admin.get(), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  exec(admin.get(), "CREATE DATABASE " + name + " TEMPLATE " + kTemplate);
  return url(name);
}

std::string PgCluster::createEmptyDatabase(const std::string& name) const {
  Conn admin = connect(adminUrl_);
  exec(admin.get(), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  exec(admin.get(), "CREATE DATABASE " + name);
  return url(name);
}

void PgCluster::dropDatabase(const std::string& name) const {
  Conn admin = connect(adminUrl_);
  exec(admin.get(), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

void PgCluster::setReachable(const std::string& name, bool reachable) const {
  Conn admin = connect(adminUrl_);
  exec(admin.get(), "ALTER DATABASE " + name + " WITH ALLOW_CONNECTIONS " + (reachable ? "true" : "false"));
  if (!reachable) {
    exec(admin.get(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");
  }
}

std::string PgCluster::dump(const std::string& name) const {
  Conn c = connect(url(name));
  std::string out;
  // Without ORDER BY the server promises no order, and dumps are compared as text.
  const Result tables = exec(c.get(), "SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1");
  for (int t = 0; t < PQntuples(tables.get()); ++t) {
    const std::string table = PQgetvalue(tables.get(), t, 0);
    out += "#" + table + "\n";
    const Result rows = exec(c.get(), "SELECT * FROM \"" + table + "\" ORDER BY 1");
    for (int r = 0; r < PQntuples(rows.get()); ++r) {
      for (int i = 0; i < PQnfields(rows.get()); ++i) {
        out += PQgetisnull(rows.get(), r, i) ? "NULL" : PQgetvalue(rows.get(), r, i);
        out += '\t';
      }
      out += '\n';
    }
  }
  return out;
}

std::string PgCluster::integrityCheck(const std::string& name) const {
  Conn c = connect(url(name));
  try {
    exec(c.get(), "CREATE EXTENSION IF NOT EXISTS amcheck");
    // bt_index_check raises an error for a damaged index, so getting past this statement means ok.
    // The argument true also checks that the table's rows have their index entries.
    exec(c.get(),
         "SELECT bt_index_check(i.indexrelid, true) FROM pg_index i JOIN pg_class k ON k.oid = i.indexrelid "
         "JOIN pg_namespace n ON n.oid = k.relnamespace JOIN pg_am a ON a.oid = k.relam "
         "WHERE n.nspname = 'public' AND a.amname = 'btree'");
  } catch (const std::exception& e) {
    return e.what();
  }
  return "ok";
}

}  // namespace school::testing
