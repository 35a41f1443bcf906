// The online backup of an SQLite store.
#include "sqlite_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace school {
namespace {

// How long the copy waits for a writer's lock (a checkpoint) before it gives up.
constexpr int kBusyMillis = 10'000;
// Spaces the retries of the copy step: 10,000 / 50 allows at most 200 pauses.
constexpr int kRetryMillis = 50;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

Db open(const std::string& path, int flags, const char* what) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // SQLite can hand back a handle even when the open fails, and that handle must be closed too.
  // Owning it before the check lets the throw close it, after its message has been read.
  Db db(raw);
  if (rc != SQLITE_OK) {
    throw std::runtime_error(std::string("cannot open the ") + what + " " + path + ": " +
                             (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(raw, kBusyMillis);
  return db;
}

void syncFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot write " + path.string() + " to disk");
  }
  ::close(fd);
}

}  // namespace

void backupSqlite(const std::string& from, const std::filesystem::path& to) {
  std::error_code ignored;
  // Compares the files themselves, not the spelling of their paths, so a link to the store is
  // caught too. When `to` does not exist yet the call reports an error and yields false, and the
  // copy goes ahead.
  if (std::filesystem::equivalent(from, to, ignored)) throw std::runtime_error("the copy cannot replace the store");
  const std::filesystem::path partial = to.string() + ".partial";
  std::filesystem::remove(partial, ignored);
  {
    // This block closes both connections before the file is synced and renamed.
    Db source = open(from, SQLITE_OPEN_READONLY, "store");
    Db copy = open(partial.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "copy");
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup) throw std::runtime_error(std::string("cannot start the backup: ") + sqlite3_errmsg(copy.get()));
    // All pages in one step: one read transaction, so the copy is one moment of the store.
    int rc = sqlite3_backup_step(backup, -1);
    for (int waited = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < kBusyMillis; waited += kRetryMillis) {
      sqlite3_sleep(kRetryMillis);
      rc = sqlite3_backup_step(backup, -1);
    }
    // Ends the backup while both connections are still open; `rc` keeps the result of the last
    // step.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
      const std::string reason = sqlite3_errstr(rc);
      copy.reset();
      std::filesystem::remove(partial, ignored);
      throw std::runtime_error("the backup failed: " + reason);
    }
  }
  // The contents reach the disk before the rename, so `to` does not come to name a copy that is
  // still only in memory.
  syncFile(partial);
  std::filesystem::rename(partial, to);
}

}  // namespace school
