// The test PostgreSQL cluster that scripts/pg-test-cluster started (named by the environment
// variable KELO_TEST_PG), its seeded template school and one database per test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace school::testing {

class PgCluster {
 public:
  // The cluster of this test run, or nothing when the run is not a PostgreSQL one or when
  // PostgreSQL is not installed (then `skipReason` says which).
  static std::optional<PgCluster> fromEnvironment(std::string* skipReason);

  // The URL of database `name` on the cluster.
  std::string url(const std::string& name) const;
  // A new database copied from the demo school seeded once per cluster (with the fixture's
  // manual clock); its pictures are in `templatePictures()`.
  std::string createSeededDatabase(const std::string& name) const;
  // A new empty database.
  std::string createEmptyDatabase(const std::string& name) const;
  void dropDatabase(const std::string& name) const;
  // Takes database `name` away from its clients, as a stopped database server would (its
  // sessions ended, new ones refused), or gives it back.
  void setReachable(const std::string& name, bool reachable) const;
  std::filesystem::path templatePictures() const { return dir_ / "shared" / "template-data"; }

  // A fingerprint of every row of every table of database `name`.
  std::string dump(const std::string& name) const;
  // "ok" when every index of database `name` passes amcheck's checks.
  std::string integrityCheck(const std::string& name) const;

 private:
  PgCluster(std::filesystem::path dir, std::string adminUrl) : dir_(std::move(dir)), adminUrl_(std::move(adminUrl)) {}
  void ensureTemplate() const;

  std::filesystem::path dir_;
  std::string adminUrl_;
};

}  // namespace school::testing
