// Migrations of the school database. Append new ones; never edit one that has shipped.
#include "schema.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace school {
namespace {

// Brings a SQLite database up to the schema this build knows, one numbered step at a time. The
// steps are SQL scripts whose place in the array gives their number, so entry 0 is migration 1.
// applyMigrations reads the number stored in the database through userVersion, then runs each
// later script through exec, in a transaction that also stores the new number. A new database
// starts at 0 and gets every script; one already at the latest number is left as it is.
const char* const kMigrations[] = {
    // 1: the school, its people, accounts, devices, cards and every screen's records.
    R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE staff(
  id TEXT PRIMARY KEY,
  title_en TEXT NOT NULL, first_en TEXT NOT NULL, last_en TEXT NOT NULL,
  title_th TEXT NOT NULL, first_th TEXT NOT NULL, last_th TEXT NOT NULL,
  position_en TEXT NOT NULL, position_th TEXT NOT NULL);
CREATE TABLE classrooms(
  id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE,
  name_en TEXT NOT NULL, name_th TEXT NOT NULL, level TEXT NOT NULL,
  grade INTEGER NOT NULL, room INTEGER NOT NULL,
  teacher_id TEXT REFERENCES staff(id), assistant_id TEXT REFERENCES staff(id),
  pic_time INTEGER NOT NULL DEFAULT 0);
CREATE TABLE students(
  id TEXT PRIMARY KEY, number INTEGER NOT NULL,
  title_en TEXT NOT NULL, first_en TEXT NOT NULL, last_en TEXT NOT NULL,
  title_th TEXT NOT NULL, first_th TEXT NOT NULL, last_th TEXT NOT NULL,
  level TEXT NOT NULL, grade INTEGER NOT NULL, room INTEGER NOT NULL,
  classroom_id INTEGER NOT NULL REFERENCES classrooms(id));
CREATE INDEX students_by_classroom ON students(classroom_id, number);
CREATE TABLE cards(
  id TEXT PRIMARY KEY, type INTEGER NOT NULL CHECK (type BETWEEN 0 AND 6),
  name_en TEXT NOT NULL, name_th TEXT NOT NULL,
  value2_en TEXT NOT NULL, value2_th TEXT NOT NULL, value3 TEXT NOT NULL,
  balance REAL NOT NULL DEFAULT 0,
  student_id TEXT REFERENCES students(id), staff_id TEXT REFERENCES staff(id));
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('guest', 'password', 'facebook', 'line')),
  role TEXT NOT NULL CHECK (role IN ('parent', 'teacher', 'staff', 'student')),
  username TEXT UNIQUE, pwd_salt TEXT, pwd_hash TEXT, pwd_iter INTEGER NOT NULL DEFAULT 0,
  display_name TEXT NOT NULL DEFAULT '', display_msg TEXT NOT NULL DEFAULT '',
  first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  fbid TEXT UNIQUE, fb_token TEXT NOT NULL DEFAULT '',
  line_uid TEXT NOT NULL DEFAULT '', line_display TEXT NOT NULL DEFAULT '',
  line_msg TEXT NOT NULL DEFAULT '',
  following INTEGER NOT NULL DEFAULT 0, followers INTEGER NOT NULL DEFAULT 0,
  staff_id TEXT REFERENCES staff(id));
CREATE TABLE devices(
  uid TEXT PRIMARY KEY,
  account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
  ver TEXT NOT NULL DEFAULT '', dname TEXT NOT NULL DEFAULT '', dbrand TEXT NOT NULL DEFAULT '',
  dmanu TEXT NOT NULL DEFAULT '', dtype TEXT NOT NULL DEFAULT '', dmodel TEXT NOT NULL DEFAULT '',
  dsku TEXT NOT NULL DEFAULT '', dcountry TEXT NOT NULL DEFAULT '', dlang TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  push_token TEXT NOT NULL DEFAULT '', push_type INTEGER NOT NULL DEFAULT 0,
  pf_time INTEGER NOT NULL DEFAULT 0, pb_time INTEGER NOT NULL DEFAULT 0,
  social_img TEXT NOT NULL DEFAULT '');
CREATE INDEX devices_by_account ON devices(account_id);
CREATE TABLE social_identities(
  provider TEXT NOT NULL, external_id TEXT NOT NULL, token TEXT NOT NULL,
  name TEXT NOT NULL, email TEXT NOT NULL,
  account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL,
  PRIMARY KEY (provider, external_id));
CREATE INDEX social_by_token ON social_identities(provider, token);
CREATE TABLE card_links(
  card_id TEXT PRIMARY KEY REFERENCES cards(id),
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  main_device TEXT REFERENCES devices(uid) ON DELETE SET NULL,
  seq INTEGER NOT NULL);
CREATE INDEX card_links_by_account ON card_links(account_id, seq);
CREATE TABLE link_codes(
  token_hash TEXT PRIMARY KEY, card_id TEXT NOT NULL REFERENCES cards(id),
  created INTEGER NOT NULL, expires INTEGER NOT NULL,
  used_by TEXT, used_at INTEGER);
CREATE TABLE replace_grants(
  device_uid TEXT NOT NULL REFERENCES devices(uid) ON DELETE CASCADE,
  card_id TEXT NOT NULL REFERENCES cards(id),
  expires INTEGER NOT NULL,
  PRIMARY KEY (device_uid, card_id));
CREATE TABLE items(
  id INTEGER PRIMARY KEY, icon_id INTEGER NOT NULL,
  name_en TEXT NOT NULL, name_th TEXT NOT NULL, price REAL NOT NULL);
CREATE TABLE purchases(
  id INTEGER PRIMARY KEY, card_id TEXT NOT NULL REFERENCES cards(id),
  day INTEGER NOT NULL, minute INTEGER NOT NULL, item_id INTEGER NOT NULL REFERENCES items(id));
CREATE INDEX purchases_by_card ON purchases(card_id, day);
CREATE TABLE topups(
  id INTEGER PRIMARY KEY, card_id TEXT NOT NULL REFERENCES cards(id),
  day INTEGER NOT NULL, amount REAL NOT NULL);
CREATE INDEX topups_by_card ON topups(card_id, day);
CREATE TABLE terms(
  id INTEGER PRIMARY KEY, number INTEGER NOT NULL, year_be INTEGER NOT NULL,
  first_day INTEGER NOT NULL, last_day INTEGER NOT NULL);
CREATE TABLE attendance(
  id INTEGER PRIMARY KEY, card_id TEXT NOT NULL REFERENCES cards(id),
  day INTEGER NOT NULL, second INTEGER NOT NULL, category INTEGER NOT NULL,
  late INTEGER NOT NULL DEFAULT 0);
CREATE INDEX attendance_by_card ON attendance(card_id, day);
CREATE INDEX attendance_by_day ON attendance(day, category);
CREATE TABLE habit_types(
  id INTEGER PRIMARY KEY, category INTEGER NOT NULL CHECK (category BETWEEN 1 AND 8),
  code TEXT NOT NULL, name_en TEXT NOT NULL, name_th TEXT NOT NULL, points INTEGER NOT NULL);
CREATE TABLE habit_records(
  tran INTEGER PRIMARY KEY, habit_id INTEGER NOT NULL, category INTEGER NOT NULL,
  points INTEGER NOT NULL, name_en TEXT NOT NULL, name_th TEXT NOT NULL,
  student_id TEXT NOT NULL REFERENCES students(id), giver_staff_id TEXT REFERENCES staff(id),
  day INTEGER NOT NULL, minute INTEGER NOT NULL);
CREATE INDEX habits_by_student ON habit_records(student_id);
CREATE INDEX habits_by_giver ON habit_records(giver_staff_id);
CREATE TABLE classroom_days(
  student_id TEXT NOT NULL REFERENCES students(id), day INTEGER NOT NULL,
  time TEXT NOT NULL, status INTEGER NOT NULL CHECK (status BETWEEN 0 AND 6),
  PRIMARY KEY (student_id, day));
CREATE TABLE role_menus(
  role TEXT NOT NULL, position INTEGER NOT NULL, code INTEGER NOT NULL,
  PRIMARY KEY (role, position));
CREATE TABLE role_tiles(
  role TEXT NOT NULL, position INTEGER NOT NULL, code INTEGER NOT NULL,
  label_en TEXT NOT NULL, label_th TEXT NOT NULL,
  PRIMARY KEY (role, position));
CREATE TABLE demo_listing(position INTEGER PRIMARY KEY, line TEXT NOT NULL);
)sql",
    // 2: students' nicknames, which teachers search by.
    R"sql(
ALTER TABLE students ADD COLUMN nick_en TEXT NOT NULL DEFAULT '';
ALTER TABLE students ADD COLUMN nick_th TEXT NOT NULL DEFAULT '';
)sql",
    // 3: an account's cards in link order straight from the index, without a read of the links.
    R"sql(
DROP INDEX card_links_by_account;
CREATE INDEX card_links_by_account ON card_links(account_id, seq, card_id);
)sql",
};

// Runs one or more statements in a single call; SQLite stops at the first that fails. The failure
// becomes an exception, which is what lets applyMigrations undo a half-run script in its catch
// block.
void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free below, because the text belongs to SQLite. The pointer can be null
    // even on failure, and a std::string must not be built from null.
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("migration failed: " + message);
  }
}

int userVersion(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  int version = 0;
  if (stmt && sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
  // The statement has stopped on its row and would keep its read open until finalized, so this
  // comes before any migration starts. Finalizing a null statement does nothing.
  sqlite3_finalize(stmt);
  return version;
}

}  // namespace

// Counts the array's entries, so appending a script raises the latest version by itself; with the
// three scripts above it is 3.
int latestMigration() { return static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]); }

// The connection must have no transaction open when this is called, since SQLite does not nest
// BEGIN. A database at version 1 runs scripts 2 and 3 here, in that order.
void applyMigrations(sqlite3* db) {
  const int current = userVersion(db);
  // Checked before anything is written: there are no scripts that lead back, so with three
  // migrations a database at version 4 is left untouched and the caller gets the exception.
  if (current > latestMigration()) {
    throw std::runtime_error("database schema " + std::to_string(current) + " is newer than this server");
  }
  // Each step has a transaction of its own. If script 3 fails, script 2 stays committed, and the
  // next call reads version 2 and resumes at 3.
  for (int n = current + 1; n <= latestMigration(); ++n) {
    // IMMEDIATE takes the write lock now, so a database locked by another writer fails here and
    // not halfway through a script. It stands outside the try because when it fails there is no
    // transaction to roll back.
    exec(db, "BEGIN IMMEDIATE");
    try {
      // Versions count from 1 and the array from 0: n = 2 runs kMigrations[1]. A script must not
      // hold a BEGIN or COMMIT of its own, as that would break the transaction around it.
      exec(db, kMigrations[n - 1]);
      // The version is a number we own; it goes into the pragma text, not outside input.
      exec(db, ("PRAGMA user_version = " + std::to_string(n)).c_str());
      exec(db, "COMMIT");
    } catch (...) {
      // Calls SQLite directly because exec would throw when the rollback fails, for instance when
      // SQLite has already rolled back by itself, and that would hide the first error.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      // Passes on the first error and ends the loop, so no later script runs on a schema that
      // lacks this step.
      throw;
    }
  }
}

}  // namespace school
