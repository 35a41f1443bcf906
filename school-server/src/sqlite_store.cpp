// The SQLite store: connections, prepared statements, migrations and every query.
#include "sqlite_store.h"

#include <sqlite3.h>

#include <stdexcept>
#include <unordered_map>

#include "crypto.h"
#include "schema.h"

namespace school {

// One database connection and its prepared statements.
class SqliteStore::Connection {
 public:
  // Opens without SQLite's own connection mutex, so one thread at a time may use a connection; the
  // pool's leases see to that. `writers` belongs to the store, is shared by its connections and
  // must outlive them.
  Connection(const std::string& path, std::mutex& writers, std::chrono::milliseconds busyWait) : writers_(writers) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails. The message is copied out of it
      // before the close, which is done by hand since a constructor that throws gets no destructor
      // call.
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()));
    // In write-ahead mode readers keep working from their snapshot while one connection writes,
    // which is what makes a pool of connections worthwhile.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it is repeated for each one opened.
    exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    // `sqlite3_close` refuses to close a connection that still has unfinalized statements, so the
    // cache goes first.
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs fixed SQL text (pragmas, transaction control, schema); never outside input.
  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is allocated by SQLite and must be copied before it is freed.
      const std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error(std::string("SQL failed: ") + message);
    }
  }

  // Prepares each text once per connection and returns the same statement afterwards. Two live
  // `Query` objects with the same SQL on one connection would therefore share bindings and cursor;
  // let the first go out of scope before starting the second.
  sqlite3_stmt* prepared(const char* sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
    }
    cache_.emplace(sql, stmt);
    return stmt;
  }

  // Runs fixed transaction control through the statement cache: no parse on each use.
  void control(const char* sql) {
    sqlite3_stmt* stmt = prepared(sql);
    // Transaction control yields no rows, so anything but `SQLITE_DONE` is a failure. The reset on
    // both paths leaves the cached statement ready for its next use.
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      const std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(stmt);
      throw std::runtime_error(std::string(sql) + " failed: " + message);
    }
    sqlite3_reset(stmt);
  }

  sqlite3* db() { return db_; }

  // Write transactions: the store's connections take turns at the writers' lock before SQLite's
  // own, so that they queue and are woken in turn rather than sleeping in its busy handler
  // (which starves some writers for seconds under a burst of them).
  void beginWrite() {
    // Held in a local until BEGIN succeeds: if that throws, unwinding frees the writers' lock and
    // `turn_` stays empty.
    std::unique_lock turn(writers_);
    exec("BEGIN IMMEDIATE");
    turn_ = std::move(turn);
  }
  // COMMIT or ROLLBACK of the outermost transaction; the writers' turn, if held, passes on.
  void end(const char* sql) {
    // A destructor passes the turn on, so the lock is freed after the SQL has run and also when it
    // throws. The ownership test covers read transactions, which end here without having taken a
    // turn.
    struct PassTurn {
      std::unique_lock<std::mutex>& turn;
      ~PassTurn() {
        if (turn.owns_lock()) turn.unlock();
      }
    } pass{turn_};
    exec(sql);
  }

  // Within asOneTransaction: whether the request's transaction has begun, and whether its
  // reads so far share one snapshot, ended before the first write.
  bool inRequest = false;
  // `begun` and `reading` are not true together: `Transaction` ends the shared read and clears
  // `reading` before it sets `begun`. Outside a request both stay false.
  bool begun = false;
  bool reading = false;

 private:
  sqlite3* db_ = nullptr;
  std::mutex& writers_;
  // Filled by `beginWrite` and released by `end`. A mutex must be unlocked by the thread that
  // locked it, so a connection may not change threads during a write.
  std::unique_lock<std::mutex> turn_;
  // Keyed by the address of the SQL text: every statement is a string literal.
  std::unordered_map<const char*, sqlite3_stmt*> cache_;
};

namespace {

using Connection = SqliteStore::Connection;

// The connection bound to this thread by asOneTransaction, and its store.
struct Binding {
  const SqliteStore* store = nullptr;
  Connection* connection = nullptr;
};
// Per thread, so store calls made inside `asOneTransaction` find the request's connection without
// it being passed along. A call from another thread leases its own connection and does not see the
// request's uncommitted writes.
thread_local Binding tBound;

// Optional references: the empty text and the row id 0 are bound as NULL.
struct NullIfEmpty {
  // Holds a reference, not a copy, so the text must live until `with` has bound it.
  const std::string& text;
};
struct NullIfZero {
  int64_t id;
};

// One use of a prepared statement: bind, step, read; reset when done.
class Query {
 public:
  // Declare a `Query` after the `Lease` it uses. Destruction runs in reverse, so the statement is
  // reset before the connection goes back to the pool, where another thread may take it.
  Query(Connection& c, const char* sql) : db_(c.db()), stmt_(c.prepared(sql)) {}
  // The reset ends the read and releases what the cursor held. Bindings survive a reset in SQLite,
  // so they are cleared as well and the next use starts from NULLs.
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Binds the values in turn to ?1, ?2, ...: texts, numbers, NullIfEmpty and NullIfZero.
  template <typename... Values>
  Query& with(const Values&... values) {
    // The comma fold runs left to right, so the first value gets index 1. Plain `?` marks are
    // numbered in order of appearance, while a text that repeats `?1` takes one value for all its
    // uses.
    int i = 0;
    (bind(++i, values), ...);
    return *this;
  }

  // True while a row is ready to read, false at the end. Failures throw, which makes an enclosing
  // `Transaction` roll back.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
  }
  void run() {
    while (step()) {
    }
  }

  // The column's text in the statement's row: valid until the next step.
  std::string_view view(int col) const {
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form. A
    // NULL column has no text pointer and reads as empty.
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
  }
  std::string text(int col) const { return std::string(view(col)); }
  int64_t int64(int col) const { return sqlite3_column_int64(stmt_, col); }
  int integer(int col) const { return sqlite3_column_int(stmt_, col); }
  double real(int col) const { return sqlite3_column_double(stmt_, col); }
  bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

 private:
  void bind(int i, const std::string& v) {
    // `SQLITE_TRANSIENT` makes SQLite copy the bytes, so a temporary such as the string made from
    // a `const char*` may end right after the call. The explicit length keeps embedded zero bytes.
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void bind(int i, const char* v) { bind(i, std::string(v)); }
  void bind(int i, int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind(int i, int v) { bind(i, static_cast<int64_t>(v)); }
  void bind(int i, double v) { check(sqlite3_bind_double(stmt_, i, v)); }
  void bind(int i, NullIfEmpty v) {
    if (v.text.empty()) {
      check(sqlite3_bind_null(stmt_, i));
    } else {
      bind(i, v.text);
    }
  }
  void bind(int i, NullIfZero v) {
    if (v.id == 0) {
      check(sqlite3_bind_null(stmt_, i));
    } else {
      bind(i, v.id);
    }
  }
  void check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception or without commit().
// Inside a request's transaction the first one begins it (its commit waits for the
// request's end) and later ones are savepoints.
class Transaction {
 public:
  // Chooses between a real transaction and a savepoint. Outside a request each object gets its own
  // BEGIN; inside one, the first does and later ones nest under it while it stays open.
  explicit Transaction(Connection& c) : c_(c) {
    if (!c_.inRequest || !c_.begun) {
      // BEGIN cannot nest, and a write based on an outdated snapshot would be refused by SQLite,
      // so the read transaction ends first. Another connection may commit in between, so
      // conditions a write depends on must be read again after this point, as `redeemLinkCode` and
      // `moveMainLink` do.
      if (c_.reading) {
        c_.control("COMMIT");
        c_.reading = false;
      }
      c_.beginWrite();
      // Set after `beginWrite` has succeeded, so a failed BEGIN does not leave the request
      // believing that it has a transaction to commit.
      c_.begun = c_.inRequest;
    } else {
      // The name may repeat at deeper levels, since SQLite resolves it to the most recent
      // savepoint of that name.
      c_.exec("SAVEPOINT part");
      savepoint_ = true;
    }
  }
  ~Transaction() {
    if (done_) return;
    try {
      if (savepoint_) {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE has to
        // remove it. Earlier writes of the request survive.
        c_.exec("ROLLBACK TO part");
        c_.exec("RELEASE part");
      } else {
        c_.end("ROLLBACK");
        // Lets a later `Transaction` in the same request begin anew, and tells `asOneTransaction`
        // that there is nothing to commit.
        c_.begun = false;
      }
    } catch (...) {
    }
  }
  // For the first transaction of a request this issues no SQL; `asOneTransaction` commits at the
  // end. `done_` is set last, so a COMMIT or RELEASE that throws still leads to the rollback in
  // the destructor.
  void commit() {
    if (savepoint_) {
      c_.exec("RELEASE part");
    } else if (!c_.inRequest) {
      c_.end("COMMIT");
    }
    done_ = true;
  }

 private:
  Connection& c_;
  bool savepoint_ = false;
  bool done_ = false;
};

// Reads ten consecutive columns starting at `at`, in the order that `linkedCards` and `card`
// select them. The columns are found by position, so the queries and this function must change
// together.
Card readCard(const Query& q, int at) {
  Card c;
  c.id = q.text(at);
  c.type = q.integer(at + 1);
  c.nameEn = q.text(at + 2);
  c.nameTh = q.text(at + 3);
  c.value2En = q.text(at + 4);
  c.value2Th = q.text(at + 5);
  c.value3 = q.text(at + 6);
  c.balance = q.real(at + 7);
  c.studentId = q.text(at + 8);
  c.staffId = q.text(at + 9);
  return c;
}

// Expects the 17 account columns first, in this order. `identity` depends on that: it appends its
// device columns from index 17 on.
Account readAccount(const Query& q) {
  Account a;
  a.id = q.int64(0);
  a.kind = q.text(1);
  a.role = q.text(2);
  a.username = q.text(3);
  a.displayName = q.text(4);
  a.displayMsg = q.text(5);
  a.firstName = q.text(6);
  a.lastName = q.text(7);
  a.email = q.text(8);
  a.fbid = q.text(9);
  a.fbToken = q.text(10);
  a.lineUid = q.text(11);
  a.lineDisplay = q.text(12);
  a.lineMsg = q.text(13);
  a.following = q.int64(14);
  a.followers = q.int64(15);
  a.staffId = q.text(16);
  return a;
}

// Nicknames are not among the selected columns, so `nickEn` and `nickTh` stay empty in students
// read through here, although `searchStudents` matches on them.
Student readStudent(const Query& q) {
  Student s;
  s.id = q.text(0);
  s.number = q.integer(1);
  s.titleEn = q.text(2);
  s.firstEn = q.text(3);
  s.lastEn = q.text(4);
  s.titleTh = q.text(5);
  s.firstTh = q.text(6);
  s.lastTh = q.text(7);
  s.level = q.text(8);
  s.grade = q.integer(9);
  s.room = q.integer(10);
  s.classroomId = q.int64(11);
  return s;
}

Classroom readClassroom(const Query& q) {
  Classroom c;
  c.id = q.int64(0);
  c.key = q.text(1);
  c.nameEn = q.text(2);
  c.nameTh = q.text(3);
  c.level = q.text(4);
  c.grade = q.integer(5);
  c.room = q.integer(6);
  c.teacherId = q.text(7);
  c.assistantId = q.text(8);
  c.picTime = q.int64(9);
  return c;
}

// The names, category and points come from the record's own columns, not from `habit_types`.
HabitRecord readHabit(const Query& q) {
  HabitRecord h;
  h.tran = q.int64(0);
  h.habitId = q.integer(1);
  h.category = q.integer(2);
  h.points = q.integer(3);
  h.nameEn = q.text(4);
  h.nameTh = q.text(5);
  h.studentId = q.text(6);
  h.giverStaffId = q.text(7);
  h.day = q.integer(8);
  h.minute = q.integer(9);
  return h;
}

HabitType readHabitType(const Query& q) {
  // Fills the fields by position, so the order here follows the declaration in `HabitType` as well
  // as the column order of the queries.
  return HabitType{q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.integer(5)};
}

SocialIdentity readSocialIdentity(const Query& q) {
  return SocialIdentity{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.int64(5)};
}

// Escapes LIKE wildcards so that a search text matches only itself.
std::string likePattern(const std::string& text) {
  // The text "5%" becomes `%5\%%`: the outer signs match anything around it and the escaped one
  // matches a real percent sign. The queries must name the backslash with ESCAPE. An empty text
  // gives `%%`, which matches any text.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

}  // namespace

// The connection of this thread's request when one is bound, else one from the pool.
class SqliteStore::Lease {
 public:
  // The initializers depend on the members' declaration order: `bound_` must be known before `c_`
  // chooses between the thread's connection and the pool.
  explicit Lease(SqliteStore& store)
      : store_(store), bound_(tBound.store == &store), c_(bound_ ? tBound.connection : store.acquire()) {}
  ~Lease() {
    // A borrowed request connection is left alone, because `asOneTransaction` holds its own lease
    // on it and returns it at the end.
    if (!bound_) store_.release(c_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection& operator*() { return *c_; }

 private:
  SqliteStore& store_;
  bool bound_;
  Connection* c_;
};

// Opens one connection and migrates the schema through it before opening the others, so these find
// the finished tables. At least one connection is made, even when `connections` is 0 or negative.
SqliteStore::SqliteStore(const std::string& path, int connections, std::chrono::milliseconds busyWait) {
  auto first = std::make_unique<Connection>(path, writers_, busyWait);
  applyMigrations(first->db());
  all_.push_back(std::move(first));
  for (int i = 1; i < connections; ++i) all_.push_back(std::make_unique<Connection>(path, writers_, busyWait));
  // `all_` owns the connections; `free_` lists the ones not leased, as plain pointers.
  for (auto& c : all_) free_.push_back(c.get());
}

SqliteStore::~SqliteStore() = default;

// Waits without a time limit until a connection is free. A thread that already holds an unbound
// lease must not take another: with a pool of one it would wait for itself. That is why the
// helpers here take a `Connection&`.
SqliteStore::Connection* SqliteStore::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !free_.empty(); });
  Connection* c = free_.back();
  free_.pop_back();
  return c;
}

void SqliteStore::release(Connection* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  // Notified after the lock is dropped, so the woken thread does not at once block on the mutex.
  available_.notify_one();
}

// Binds a leased connection to the thread, runs `work` and then commits, or rolls back and
// rethrows. Store calls inside pick the connection up through `Lease`, and their `Transaction`
// objects turn the shared read into a write transaction when the first one appears.
void SqliteStore::asOneTransaction(const std::function<void()>& work) {
  // A nested call joins the running transaction. Its writes are committed or rolled back with the
  // outer one.
  if (tBound.store == this) {
    work();
    return;
  }
  // Taken before `tBound` is set, so this lease counts as unbound and returns the connection to
  // the pool when the function ends, after `unbind` has cleared the flags.
  Lease lease(*this);
  Connection& c = *lease;
  c.inRequest = true;
  tBound = Binding{this, &c};
  const auto unbind = [&] {
    tBound = Binding{};
    c.inRequest = false;
    c.begun = false;
    c.reading = false;
  };
  try {
    // The reads before the first write take one snapshot, not one each.
    c.control("BEGIN");
    c.reading = true;
    work();
    // If the first write was rolled back and no other followed, both flags are false and no
    // transaction is left to end.
    if (c.begun) {
      c.end("COMMIT");
    } else if (c.reading) {
      c.control("COMMIT");
    }
  } catch (...) {
    // Reached also when the COMMIT itself fails. Errors of the rollback are swallowed so that the
    // original exception is the one rethrown.
    if (c.begun || c.reading) {
      try {
        c.end("ROLLBACK");
      } catch (...) {
      }
    }
    unbind();
    throw;
  }
  unbind();
}

int SqliteStore::schemaVersion() {
  Lease c(*this);
  Query q(*c, "PRAGMA user_version");
  return q.step() ? q.integer(0) : 0;
}

// SQLite answers with the single row "ok" for a sound database and otherwise with one row per
// problem; several rows are joined by line breaks.
std::string SqliteStore::integrityCheck() {
  Lease c(*this);
  Query q(*c, "PRAGMA integrity_check");
  std::string out;
  while (q.step()) {
    if (!out.empty()) out += "\n";
    out += q.text(0);
  }
  return out;
}

// A missing key gives nothing, while a key with an empty value gives an empty string.
// `SchoolService::calendar` relies on the difference.
std::optional<std::string> SqliteStore::meta(const std::string& key) {
  Lease c(*this);
  Query q(*c, "SELECT value FROM meta WHERE key = ?");
  q.with(key);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

namespace {

// Judges by accounts, cards and devices. Rows in other tables, such as `meta` or `terms`, do not
// make the store count as filled.
bool storeEmpty(Connection& c) {
  Query q(c,
          "SELECT (SELECT COUNT(*) FROM accounts) + (SELECT COUNT(*) FROM cards) + "
          "(SELECT COUNT(*) FROM devices)");
  return q.step() && q.int64(0) == 0;
}

}  // namespace

bool SqliteStore::empty() {
  Lease c(*this);
  return storeEmpty(*c);
}

// Loads a whole school in one transaction: an exception on any row undoes all of them. Returns
// false without changes when the store already holds data.
bool SqliteStore::importSchool(const SchoolData& d) {
  Lease c(*this);
  Transaction tx(*c);
  // Asked inside the write transaction, so of two imports running at once the second sees the
  // first one's rows. It uses `storeEmpty` on this connection, since `empty` would ask for a
  // second lease outside a request.
  if (!storeEmpty(*c)) return false;
  for (const auto& [key, value] : d.meta) {
    Query(*c, "INSERT OR REPLACE INTO meta(key, value) VALUES (?, ?)").with(key, value).run();
  }
  // The order goes from rows that are referred to towards rows that refer: staff, classrooms,
  // students, cards, then accounts with their devices and links. Keep it when adding tables,
  // because foreign key enforcement is switched on for the connection.
  for (const Staff& s : d.staff) {
    Query(*c,
          "INSERT INTO staff(id, title_en, first_en, last_en, title_th, first_th, last_th, "
          "position_en, position_th) VALUES (?,?,?,?,?,?,?,?,?)")
        .with(s.id, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.positionEn, s.positionTh)
        .run();
  }
  for (const Classroom& r : d.classrooms) {
    Query(*c,
          "INSERT INTO classrooms(id, key, name_en, name_th, level, grade, room, teacher_id, "
          "assistant_id, pic_time) VALUES (?,?,?,?,?,?,?,?,?,?)")
        .with(r.id, r.key, r.nameEn, r.nameTh, r.level, r.grade, r.room, NullIfEmpty{r.teacherId},
              NullIfEmpty{r.assistantId}, r.picTime)
        .run();
  }
  for (const Student& s : d.students) {
    Query(*c,
          "INSERT INTO students(id, number, title_en, first_en, last_en, title_th, first_th, "
          "last_th, level, grade, room, classroom_id, nick_en, nick_th) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
        .with(s.id, s.number, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.level, s.grade, s.room,
              s.classroomId, s.nickEn, s.nickTh)
        .run();
  }
  for (const Card& k : d.cards) {
    Query(*c,
          "INSERT INTO cards(id, type, name_en, name_th, value2_en, value2_th, value3, balance, "
          "student_id, staff_id) VALUES (?,?,?,?,?,?,?,?,?,?)")
        .with(k.id, k.type, k.nameEn, k.nameTh, k.value2En, k.value2Th, k.value3, k.balance, NullIfEmpty{k.studentId},
              NullIfEmpty{k.staffId})
        .run();
  }
  for (const auto& row : d.accounts) {
    const Account& a = row.account;
    Query q(*c,
            "INSERT INTO accounts(id, kind, role, username, pwd_salt, pwd_hash, pwd_iter, "
            "display_name, display_msg, first_name, last_name, email, fbid, fb_token, line_uid, "
            "line_display, line_msg, following, followers, staff_id) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // An account without a password keeps NULL salt and hash and no iterations.
    std::string salt, hash;
    int iterations = 0;
    if (!row.password.empty()) {
      // Each password gets a fresh salt, so equal passwords give different hashes. What is hashed
      // is the client-side digest of the password, and the iteration count is kept in the row next
      // to the result.
      salt = randomHex(16);
      hash = pbkdf2Hex(clientPasswordDigest(row.password), salt, kPasswordIterations);
      iterations = kPasswordIterations;
    }
    q.with(a.id, a.kind, a.role, NullIfEmpty{a.username}, NullIfEmpty{salt}, NullIfEmpty{hash}, iterations,
           a.displayName, a.displayMsg, a.firstName, a.lastName, a.email, NullIfEmpty{a.fbid}, a.fbToken, a.lineUid,
           a.lineDisplay, a.lineMsg, a.following, a.followers, NullIfEmpty{a.staffId})
        .run();
  }
  for (const auto& row : d.devices) {
    const DeviceFacts& f = row.facts;
    Query q(*c,
            "INSERT INTO devices(uid, account_id, ver, dname, dbrand, dmanu, dtype, dmodel, dsku, "
            "dcountry, dlang, phone, pf_time, pb_time, social_img) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    q.with(row.device.uid, NullIfZero{row.device.accountId}, f.ver, f.dname, f.dbrand, f.dmanu, f.dtype, f.dmodel,
           f.dsku, f.dcountry, f.dlang, f.phone, row.device.pfTime, row.device.pbTime, row.device.socialImg)
        .run();
  }
  for (const SocialIdentity& s : d.socials) {
    Query q(*c,
            "INSERT INTO social_identities(provider, external_id, token, name, email, account_id) "
            "VALUES (?,?,?,?,?,?)");
    q.with(s.provider, s.externalId, s.token, s.name, s.email, NullIfZero{s.accountId}).run();
  }
  // One counter runs over all links, not one per account. Only the relative order within an
  // account matters; `linkCard` later continues from the highest number.
  int seq = 0;
  for (const auto& l : d.links) {
    Query(*c, "INSERT INTO card_links(card_id, account_id, main_device, seq) VALUES (?,?,?,?)")
        .with(l.cardId, l.accountId, NullIfEmpty{l.mainDevice}, ++seq)
        .run();
  }
  for (const ItemType& i : d.items) {
    Query(*c, "INSERT INTO items(id, icon_id, name_en, name_th, price) VALUES (?,?,?,?,?)")
        .with(i.id, i.iconId, i.nameEn, i.nameTh, i.price)
        .run();
  }
  for (const auto& p : d.purchases) {
    Query(*c, "INSERT INTO purchases(card_id, day, minute, item_id) VALUES (?,?,?,?)")
        .with(p.cardId, p.day, p.minute, p.itemId)
        .run();
  }
  for (const auto& t : d.topUps) {
    Query(*c, "INSERT INTO topups(card_id, day, amount) VALUES (?,?,?)")
        .with(t.cardId, t.topUp.day, t.topUp.amount)
        .run();
  }
  for (const Term& t : d.terms) {
    Query(*c, "INSERT INTO terms(number, year_be, first_day, last_day) VALUES (?,?,?,?)")
        .with(t.number, t.yearBe, t.firstDay, t.lastDay)
        .run();
  }
  for (const auto& a : d.attendance) {
    Query(*c, "INSERT INTO attendance(card_id, day, second, category, late) VALUES (?,?,?,?,?)")
        .with(a.cardId, a.record.day, a.record.second, a.record.category, a.record.late ? 1 : 0)
        .run();
  }
  for (const HabitType& h : d.habitTypes) {
    Query(*c, "INSERT INTO habit_types(id, category, code, name_en, name_th, points) VALUES (?,?,?,?,?,?)")
        .with(h.id, h.category, h.code, h.nameEn, h.nameTh, h.points)
        .run();
  }
  for (const HabitRecord& h : d.habits) {
    Query(*c,
          "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
          "giver_staff_id, day, minute) VALUES (?,?,?,?,?,?,?,?,?)")
        .with(h.habitId, h.category, h.points, h.nameEn, h.nameTh, h.studentId, NullIfEmpty{h.giverStaffId}, h.day,
              h.minute)
        .run();
  }
  // Where the seed has two rows for one student and day, the later one replaces the earlier.
  for (const ClassroomDay& r : d.classroomDays) {
    Query(*c, "INSERT OR REPLACE INTO classroom_days(student_id, day, time, status) VALUES (?,?,?,?)")
        .with(r.studentId, r.day, r.time, r.status)
        .run();
  }
  for (const auto& k : d.codes) {
    Query(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES (?,?,?,?)")
        .with(k.tokenHash, k.cardId, k.created, k.expires)
        .run();
  }
  for (const auto& m : d.menus) {
    // The list index becomes `position`, by which `menu` sorts; the tiles below are numbered in
    // the same way for `tiles`.
    for (size_t i = 0; i < m.codes.size(); ++i) {
      Query(*c, "INSERT INTO role_menus(role, position, code) VALUES (?,?,?)")
          .with(m.role, static_cast<int>(i), m.codes[i])
          .run();
    }
    for (size_t i = 0; i < m.tiles.size(); ++i) {
      Query(*c, "INSERT INTO role_tiles(role, position, code, label_en, label_th) VALUES (?,?,?,?,?)")
          .with(m.role, static_cast<int>(i), m.tiles[i].code, m.tiles[i].labelEn, m.tiles[i].labelTh)
          .run();
    }
  }
  {
    std::lock_guard lock(rolesMutex_);
    menus_.clear();
    tiles_.clear();
  }
  for (size_t i = 0; i < d.listing.size(); ++i) {
    Query(*c, "INSERT INTO demo_listing(position, line) VALUES (?,?)").with(static_cast<int>(i), d.listing[i]).run();
  }
  tx.commit();
  return true;
}

std::vector<std::string> SqliteStore::demoListing() {
  Lease c(*this);
  Query q(*c, "SELECT line FROM demo_listing ORDER BY position");
  std::vector<std::string> out;
  while (q.step()) out.push_back(q.text(0));
  return out;
}

std::optional<Device> SqliteStore::device(const std::string& uid) {
  Lease c(*this);
  Query q(*c, "SELECT uid, COALESCE(account_id, 0), pf_time, pb_time, social_img FROM devices WHERE uid = ?");
  q.with(uid);
  if (!q.step()) return std::nullopt;
  return Device{q.text(0), q.int64(1), q.int64(2), q.int64(3), q.text(4)};
}

// Fetches device and account with one join. Nothing comes back for an unknown `uid`; a known
// device without an account comes back with an empty optional.
std::optional<std::pair<Device, std::optional<Account>>> SqliteStore::identity(const std::string& uid) {
  Lease c(*this);
  Query q(*c,
          "SELECT a.id, a.kind, a.role, COALESCE(a.username, ''), a.display_name, a.display_msg, a.first_name, "
          "a.last_name, a.email, COALESCE(a.fbid, ''), a.fb_token, a.line_uid, a.line_display, a.line_msg, "
          "a.following, a.followers, COALESCE(a.staff_id, ''), d.uid, d.pf_time, d.pb_time, d.social_img, "
          "a.id IS NOT NULL FROM devices d LEFT JOIN accounts a ON a.id = d.account_id WHERE d.uid = ?");
  q.with(uid);
  if (!q.step()) return std::nullopt;
  // Column 21 tells whether the join found an account row. When it did not, the account columns
  // are NULL or empty and `accountId` becomes 0, so the device and the optional agree.
  const bool hasAccount = q.integer(21) != 0;
  Device device{q.text(17), hasAccount ? q.int64(0) : 0, q.int64(18), q.int64(19), q.text(20)};
  if (!hasAccount) return std::make_pair(device, std::optional<Account>());
  return std::make_pair(device, std::optional<Account>(readAccount(q)));
}

std::optional<Account> SqliteStore::account(int64_t id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, kind, role, COALESCE(username, ''), display_name, display_msg, first_name, "
          "last_name, email, COALESCE(fbid, ''), fb_token, line_uid, line_display, line_msg, "
          "following, followers, COALESCE(staff_id, '') FROM accounts WHERE id = ?");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readAccount(q);
}

// Makes sure the device has a row. An existing row keeps its account, picture times and other
// columns, because the insert is ignored on a conflict.
void SqliteStore::touchDevice(const std::string& uid, const DeviceFacts* f) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "INSERT OR IGNORE INTO devices(uid) VALUES (?)").with(uid).run();
  // A null `f` leaves the stored facts as they are. Otherwise all ten are overwritten, so an empty
  // field in `f` erases the stored value.
  if (f) {
    Query(*c,
          "UPDATE devices SET ver=?, dname=?, dbrand=?, dmanu=?, dtype=?, dmodel=?, dsku=?, "
          "dcountry=?, dlang=?, phone=? WHERE uid=?")
        .with(f->ver, f->dname, f->dbrand, f->dmanu, f->dtype, f->dmodel, f->dsku, f->dcountry, f->dlang, f->phone, uid)
        .run();
  }
  tx.commit();
}

// Updates an existing row; for a `uid` without one nothing is stored and no error is raised, so
// `touchDevice` has to come first.
void SqliteStore::setPushToken(const std::string& uid, const std::string& token, int type) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET push_token=?, push_type=? WHERE uid=?").with(token, type, uid).run();
  tx.commit();
}

void SqliteStore::setSocialImage(const std::string& uid, const std::string& address) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET social_img=? WHERE uid=?").with(address, uid).run();
  tx.commit();
}

// The time grows with each call, even within one second or after the clock was set back. With
// `now` 100 and a stored 100 the result is 101; with a stored 40 it is 100. A changed picture
// therefore gets a time not used before.
void SqliteStore::advancePictureTime(const std::string& uid, PictureSlot slot, int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  if (slot == PictureSlot::Profile) {
    Query(*c, "UPDATE devices SET pf_time = MAX(?, pf_time + 1) WHERE uid=?").with(now, uid).run();
  } else {
    Query(*c, "UPDATE devices SET pb_time = MAX(?, pb_time + 1) WHERE uid=?").with(now, uid).run();
  }
  tx.commit();
}

// Replaces whatever account the device had. Links, grants and a guest account left behind are not
// tidied here, as `detachDevice` does.
void SqliteStore::attachDevice(const std::string& uid, int64_t accountId) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET account_id=? WHERE uid=?").with(accountId, uid).run();
  tx.commit();
}

std::vector<std::string> SqliteStore::devicesOf(int64_t accountId) {
  Lease c(*this);
  Query q(*c, "SELECT uid FROM devices WHERE account_id = ? ORDER BY uid");
  q.with(accountId);
  std::vector<std::string> uids;
  while (q.step()) uids.push_back(q.text(0));
  return uids;
}

// Leaves username, password, staff id and the follower counts at the column defaults. An empty
// `fbid` is stored as NULL.
int64_t SqliteStore::createAccount(const Account& a) {
  Lease c(*this);
  Transaction tx(*c);
  Query q(*c,
          "INSERT INTO accounts(kind, role, display_name, display_msg, first_name, last_name, email, "
          "fbid, fb_token, line_uid, line_display, line_msg) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
  q.with(a.kind, a.role, a.displayName, a.displayMsg, a.firstName, a.lastName, a.email, NullIfEmpty{a.fbid}, a.fbToken,
         a.lineUid, a.lineDisplay, a.lineMsg)
      .run();
  // SQLite keeps the last row id per connection, so an insert made by another connection cannot
  // change this value. It must be read before another insert on this one.
  const int64_t id = sqlite3_last_insert_rowid((*c).db());
  tx.commit();
  return id;
}

// Overwrites the profile fields, also with empty values. Kind, role, username and `fbid` are left
// alone.
void SqliteStore::updateSocialProfile(int64_t accountId, const Account& p) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c,
        "UPDATE accounts SET display_name=?, display_msg=?, first_name=?, last_name=?, email=?, "
        "fb_token=?, line_uid=?, line_display=?, line_msg=? WHERE id=?")
      .with(p.displayName, p.displayMsg, p.firstName, p.lastName, p.email, p.fbToken, p.lineUid, p.lineDisplay,
            p.lineMsg, accountId)
      .run();
  tx.commit();
}

// An account without a password gives the same empty result as an unknown username, so the caller
// cannot mistake an absent hash for one to compare with.
std::optional<PasswordRecord> SqliteStore::passwordRecord(const std::string& username) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, pwd_salt, pwd_hash, pwd_iter FROM accounts "
          "WHERE username = ? AND pwd_hash IS NOT NULL");
  q.with(username);
  if (!q.step()) return std::nullopt;
  return PasswordRecord{q.int64(0), q.text(1), q.text(2), q.integer(3)};
}

std::optional<SocialIdentity> SqliteStore::socialIdentity(const std::string& provider, const std::string& externalId) {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities WHERE provider = ? AND external_id = ?");
  q.with(provider, externalId);
  if (!q.step()) return std::nullopt;
  return readSocialIdentity(q);
}

// Callers keep empty tokens out, as `SchoolService::graphMe` does, because the comparison would
// match rows whose token is empty.
std::optional<SocialIdentity> SqliteStore::socialIdentityByToken(const std::string& provider,
                                                                 const std::string& token) {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities WHERE provider = ? AND token = ?");
  q.with(provider, token);
  if (!q.step()) return std::nullopt;
  return readSocialIdentity(q);
}

// Has an effect when the identity already has a row; it does not create one.
void SqliteStore::bindSocialIdentity(const std::string& provider, const std::string& externalId, int64_t accountId) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE social_identities SET account_id=? WHERE provider=? AND external_id=?")
      .with(accountId, provider, externalId)
      .run();
  tx.commit();
}

std::vector<SocialIdentity> SqliteStore::socialIdentities() {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities ORDER BY rowid");
  std::vector<SocialIdentity> out;
  while (q.step()) out.push_back(readSocialIdentity(q));
  return out;
}

// Undoes what ties the device to an account: the account reference, its place as main device on
// card links and its replace grants. The links themselves remain with the account.
void SqliteStore::detachDevice(const std::string& uid) {
  Lease c(*this);
  Transaction tx(*c);
  int64_t accountId = 0;
  {
    // Read before the update below clears it. It stays 0 for an unknown device or one without an
    // account, and then the guest clean-up is skipped.
    Query q(*c, "SELECT COALESCE(account_id, 0) FROM devices WHERE uid = ?");
    q.with(uid);
    if (q.step()) accountId = q.int64(0);
  }
  Query(*c, "UPDATE devices SET account_id = NULL WHERE uid = ?").with(uid).run();
  Query(*c, "UPDATE card_links SET main_device = NULL WHERE main_device = ?").with(uid).run();
  Query(*c, "DELETE FROM replace_grants WHERE device_uid = ?").with(uid).run();
  // Must follow the update that cleared the device's own reference; before it, NOT EXISTS would
  // still find this device and keep the guest account. Accounts of other kinds stay, even with no
  // device left.
  if (accountId) {
    // A guest account lives only through its devices.
    Query(*c,
          "DELETE FROM accounts WHERE id = ? AND kind = 'guest' AND "
          "NOT EXISTS (SELECT 1 FROM devices WHERE account_id = ?)")
        .with(accountId, accountId)
        .run();
  }
  tx.commit();
}

// Answers from `menus_` after the first read of a role, including a role with an empty menu. Of
// the functions here, `importSchool` clears the cache; other code that changes `role_menus` would
// have to do the same.
std::vector<int> SqliteStore::menu(const std::string& role) {
  {
    // The lock is dropped before a connection is leased, so a wait for the pool does not hold up
    // cached answers. Two threads may then read the same role at once; the later one stores its
    // result over the first.
    std::lock_guard lock(rolesMutex_);
    if (auto it = menus_.find(role); it != menus_.end()) return it->second;
  }
  Lease c(*this);
  Query q(*c, "SELECT code FROM role_menus WHERE role = ? ORDER BY position");
  q.with(role);
  std::vector<int> out;
  while (q.step()) out.push_back(q.integer(0));
  std::lock_guard lock(rolesMutex_);
  menus_[role] = out;
  return out;
}

// Caches in the same way as `menu`, under the same mutex but in its own map.
std::vector<Tile> SqliteStore::tiles(const std::string& role) {
  {
    std::lock_guard lock(rolesMutex_);
    if (auto it = tiles_.find(role); it != tiles_.end()) return it->second;
  }
  Lease c(*this);
  Query q(*c, "SELECT code, label_en, label_th FROM role_tiles WHERE role = ? ORDER BY position");
  q.with(role);
  std::vector<Tile> out;
  while (q.step()) out.push_back(Tile{q.integer(0), q.text(1), q.text(2)});
  std::lock_guard lock(rolesMutex_);
  tiles_[role] = out;
  return out;
}

// Gives the cards in the order of linking. Both languages and the main device come along;
// `visitCardFaces` is the variant that copies no texts.
std::vector<LinkedCard> SqliteStore::linkedCards(int64_t accountId) {
  Lease c(*this);
  Query q(*c,
          "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
          "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, ''), "
          "COALESCE(l.main_device, '') FROM card_links l JOIN cards c ON c.id = l.card_id "
          "WHERE l.account_id = ? ORDER BY l.seq");
  q.with(accountId);
  std::vector<LinkedCard> out;
  while (q.step()) out.push_back(LinkedCard{readCard(q, 0), q.text(10)});
  return out;
}

// Passes views into the current row, which the next step invalidates, so `visit` must copy what it
// keeps. It also must not run this same statement again within a request: both uses would share
// one cached statement and the outer loop would lose its place.
void SqliteStore::visitCardFaces(int64_t accountId, bool thai, const std::function<void(const CardFace&)>& visit) {
  Lease c(*this);
  Query q(*c, thai ? "SELECT c.id, c.type, c.name_th, c.value2_th, c.value3, c.balance "
                     "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = ? ORDER BY l.seq"
                   : "SELECT c.id, c.type, c.name_en, c.value2_en, c.value3, c.balance "
                     "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = ? ORDER BY l.seq");
  q.with(accountId);
  while (q.step()) visit(CardFace{q.view(0), q.integer(1), q.view(2), q.view(3), q.view(4), q.real(5)});
}

std::optional<Card> SqliteStore::card(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
          "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, '') FROM cards c WHERE c.id = ?");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readCard(q, 0);
}

// Stores the hash of the code, not the code. `redeemLinkCode` must be given a hash made in the
// same way.
void SqliteStore::addLinkCode(const std::string& tokenHash, const std::string& cardId, int64_t created,
                              int64_t expires) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES (?,?,?,?)")
      .with(tokenHash, cardId, created, expires)
      .run();
  tx.commit();
}

namespace {

// The zero-based place of a card among the account's links, found by counting links with a lower
// `seq`. With links at 2, 5 and 9 the card at 5 has position 1. For a card without a link the
// comparison is NULL and the result 0.
int positionOf(Connection& c, int64_t accountId, const std::string& cardId) {
  Query q(c,
          "SELECT COUNT(*) FROM card_links WHERE account_id = ? AND "
          "seq < (SELECT seq FROM card_links WHERE card_id = ?)");
  q.with(accountId, cardId);
  return q.step() ? q.integer(0) : 0;
}

void linkCard(Connection& c, const std::string& cardId, int64_t accountId, const std::string& uid) {
  // Removing any earlier link first leaves the card with one owner. The new link gets the highest
  // number plus one, so a card linked again moves to the end of the account's list.
  Query(c, "DELETE FROM card_links WHERE card_id = ?").with(cardId).run();
  Query(c,
        "INSERT INTO card_links(card_id, account_id, main_device, seq) VALUES "
        "(?, ?, ?, (SELECT COALESCE(MAX(seq), 0) + 1 FROM card_links))")
      .with(cardId, accountId, uid)
      .run();
}

}  // namespace

// Checks in a fixed order: unknown code, own card, used code, expired code. These paths return
// before anything is written, so leaving without a commit loses nothing. After them the code is
// spent and the card is either linked or, if another account holds it, a grant is recorded for
// `moveMainLink`.
RedeemResult SqliteStore::redeemLinkCode(const std::string& tokenHash, const std::string& uid, int64_t accountId,
                                         int64_t now, int64_t grantUntil) {
  Lease c(*this);
  Transaction tx(*c);
  RedeemResult result;
  int64_t expires = 0;
  bool used = false;
  {
    Query q(*c, "SELECT card_id, expires, used_at IS NOT NULL FROM link_codes WHERE token_hash = ?");
    q.with(tokenHash);
    if (!q.step()) return result;
    result.cardId = q.text(0);
    expires = q.int64(1);
    used = q.integer(2) != 0;
  }
  // 0 stands for a card that no account holds at the moment.
  int64_t owner = 0;
  {
    Query q(*c, "SELECT account_id FROM card_links WHERE card_id = ?");
    q.with(result.cardId);
    if (q.step()) owner = q.int64(0);
  }
  // Comes before the test for a used code, so a repeat of a successful redemption by the same
  // account reports `AlreadyLinked` instead of `Unknown`.
  if (owner == accountId) {
    result.outcome = RedeemOutcome::AlreadyLinked;
    return result;
  }
  if (used) {
    result.outcome = RedeemOutcome::Unknown;
    return result;
  }
  // The expiry second itself is too late: a code with `expires` 500 works at 499 and not at 500.
  if (now >= expires) {
    result.outcome = RedeemOutcome::Expired;
    return result;
  }
  // The code is spent in both cases below, also when the card is held elsewhere; from then on the
  // grant carries the permission.
  Query(*c, "UPDATE link_codes SET used_at = ?, used_by = ? WHERE token_hash = ?").with(now, uid, tokenHash).run();
  if (owner != 0) {
    // A repeated grant for the same device and card takes the place of the older one and so
    // carries the new expiry.
    Query(*c, "INSERT OR REPLACE INTO replace_grants(device_uid, card_id, expires) VALUES (?,?,?)")
        .with(uid, result.cardId, grantUntil)
        .run();
    result.outcome = RedeemOutcome::MainElsewhere;
  } else {
    linkCard(*c, result.cardId, accountId, uid);
    result.index = positionOf(*c, accountId, result.cardId);
    result.outcome = RedeemOutcome::Linked;
  }
  tx.commit();
  return result;
}

// Completes a takeover prepared by `redeemLinkCode`: the card leaves its current account and joins
// this one with `uid` as main device. The grant belongs to a device and a card together, so
// another device of the same account cannot use it.
std::optional<int> SqliteStore::moveMainLink(const std::string& uid, int64_t accountId, const std::string& cardId,
                                             int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  {
    Query q(*c, "SELECT expires FROM replace_grants WHERE device_uid = ? AND card_id = ?");
    q.with(uid, cardId);
    // A missing grant and an expired one give the same answer. As with codes, a grant that ends at
    // 500 no longer counts at 500.
    if (!q.step() || q.int64(0) <= now) return std::nullopt;
  }
  // A grant serves once. It is deleted in the transaction that moves the link, so a failure
  // restores both.
  Query(*c, "DELETE FROM replace_grants WHERE device_uid = ? AND card_id = ?").with(uid, cardId).run();
  linkCard(*c, cardId, accountId, uid);
  const int index = positionOf(*c, accountId, cardId);
  tx.commit();
  return index;
}

// The ownership check keeps an account from removing another's link, since the delete below names
// just the card.
std::optional<int> SqliteStore::unlinkCard(int64_t accountId, const std::string& cardId) {
  Lease c(*this);
  Transaction tx(*c);
  {
    Query q(*c, "SELECT 1 FROM card_links WHERE card_id = ? AND account_id = ?");
    q.with(cardId, accountId);
    if (!q.step()) return std::nullopt;
  }
  // Has to be computed while the link still exists, because it compares with the card's own `seq`.
  // The result is the place the card had before removal.
  const int index = positionOf(*c, accountId, cardId);
  Query(*c, "DELETE FROM card_links WHERE card_id = ?").with(cardId).run();
  tx.commit();
  return index;
}

// The cost is the item's price at the time of the query, as purchases store only the item's id. A
// changed price therefore changes past purchases too.
std::vector<Purchase> SqliteStore::purchases(const std::string& cardId) {
  Lease c(*this);
  Query q(*c,
          "SELECT p.day, p.minute, i.icon_id, i.name_en, i.name_th, i.price FROM purchases p "
          "JOIN items i ON i.id = p.item_id WHERE p.card_id = ? ORDER BY p.day, p.minute");
  q.with(cardId);
  std::vector<Purchase> out;
  while (q.step()) {
    out.push_back(Purchase{q.integer(0), q.integer(1), q.integer(2), q.text(3), q.text(4), q.real(5)});
  }
  return out;
}

std::vector<TopUp> SqliteStore::topUps(const std::string& cardId) {
  Lease c(*this);
  Query q(*c, "SELECT day, amount FROM topups WHERE card_id = ? ORDER BY day");
  q.with(cardId);
  std::vector<TopUp> out;
  while (q.step()) out.push_back(TopUp{q.integer(0), q.real(1)});
  return out;
}

std::vector<Term> SqliteStore::terms() {
  Lease c(*this);
  Query q(*c, "SELECT number, year_be, first_day, last_day FROM terms ORDER BY first_day");
  std::vector<Term> out;
  while (q.step()) out.push_back(Term{q.integer(0), q.integer(1), q.integer(2), q.integer(3)});
  return out;
}

std::vector<AttendanceRecord> SqliteStore::attendance(const std::string& cardId) {
  Lease c(*this);
  Query q(*c, "SELECT day, second, category, late FROM attendance WHERE card_id = ? ORDER BY day, second");
  q.with(cardId);
  std::vector<AttendanceRecord> out;
  while (q.step()) out.push_back(AttendanceRecord{q.integer(0), q.integer(1), q.integer(2), q.integer(3) != 0});
  return out;
}

// One row per card: the earliest time of the day among categories 0 and 1. Records at 27000 and
// 28800 seconds give 27000. The name comes from the student, else the staff member, else it is
// empty; equal times are ordered by card id.
std::vector<Arrival> SqliteStore::arrivals(int day) {
  Lease c(*this);
  Query q(*c,
          "SELECT a.card_id, MIN(a.second), COALESCE(s.first_en, f.first_en, ''), "
          "COALESCE(s.first_th, f.first_th, '') FROM attendance a JOIN cards c ON c.id = a.card_id "
          "LEFT JOIN students s ON s.id = c.student_id LEFT JOIN staff f ON f.id = c.staff_id "
          "WHERE a.day = ? AND a.category IN (0, 1) GROUP BY a.card_id ORDER BY 2, 1");
  q.with(day);
  std::vector<Arrival> out;
  while (q.step()) out.push_back(Arrival{q.text(0), q.integer(1), q.text(2), q.text(3)});
  return out;
}

// Category 0 means no restriction. `?1` and `?2` each appear several times but are bound once. The
// text may occur anywhere in a name or in the code, and at most 100 types come back.
std::vector<HabitType> SqliteStore::searchHabits(const std::string& text, int category) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, category, code, name_en, name_th, points FROM habit_types "
          "WHERE (?1 = 0 OR category = ?1) AND (name_en LIKE ?2 ESCAPE '\\' OR "
          "name_th LIKE ?2 ESCAPE '\\' OR code LIKE ?2 ESCAPE '\\') ORDER BY category, id LIMIT 100");
  q.with(category, likePattern(text));
  std::vector<HabitType> out;
  while (q.step()) {
    out.push_back(readHabitType(q));
  }
  return out;
}

// Oldest first; `tran` settles the order of records made in the same minute.
std::vector<HabitRecord> SqliteStore::habitsReceived(const std::string& studentId) {
  Lease c(*this);
  Query q(*c,
          "SELECT tran, habit_id, category, points, name_en, name_th, student_id, "
          "COALESCE(giver_staff_id, ''), day, minute FROM habit_records WHERE student_id = ? "
          "ORDER BY day, minute, tran");
  q.with(studentId);
  std::vector<HabitRecord> out;
  while (q.step()) out.push_back(readHabit(q));
  return out;
}

// Matches the giver's staff id, so records stored without a giver do not turn up for anyone.
std::vector<HabitRecord> SqliteStore::habitsGiven(const std::string& staffId) {
  Lease c(*this);
  Query q(*c,
          "SELECT tran, habit_id, category, points, name_en, name_th, student_id, "
          "COALESCE(giver_staff_id, ''), day, minute FROM habit_records WHERE giver_staff_id = ? "
          "ORDER BY day, minute, tran");
  q.with(staffId);
  std::vector<HabitRecord> out;
  while (q.step()) out.push_back(readHabit(q));
  return out;
}

// All or nothing: an unknown habit type or student in any record returns false without a commit,
// which also undoes the records inserted before it.
bool SqliteStore::addHabitRecords(const std::string& giverStaffId, const std::vector<NewHabitRecord>& records) {
  Lease c(*this);
  Transaction tx(*c);
  for (const NewHabitRecord& r : records) {
    HabitType type;
    {
      Query q(*c, "SELECT id, category, code, name_en, name_th, points FROM habit_types WHERE id = ?");
      q.with(r.habitId);
      if (!q.step()) return false;
      // The type is copied out so that its statement can be reset at the end of the block. The
      // record below keeps its own copy of names, category and points, and so is not affected by
      // later changes to the type. A type with -5 points is recorded as a deduction of 5; zero or
      // more is recorded as 0.
      type = readHabitType(q);
    }
    {
      Query q(*c, "SELECT 1 FROM students WHERE id = ?");
      q.with(r.studentId);
      if (!q.step()) return false;
    }
    Query(*c,
          "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
          "giver_staff_id, day, minute) VALUES (?,?,?,?,?,?,?,?,?)")
        .with(type.id, type.category, type.points < 0 ? -type.points : 0, type.nameEn, type.nameTh, r.studentId,
              giverStaffId, r.day, r.minute)
        .run();
  }
  tx.commit();
  return true;
}

// The conditions in the statement are the permission check: the record must have this giver and a
// habit id above 0, which spares those the school made itself.
bool SqliteStore::removeHabitRecord(int64_t tran, const std::string& giverStaffId) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "DELETE FROM habit_records WHERE tran = ? AND giver_staff_id = ? AND habit_id > 0")
      .with(tran, giverStaffId)
      .run();
  // Counts the rows of the statement just run on this connection, so it must be read before
  // another write. False covers an absent record as well as one that may not be removed.
  const bool removed = sqlite3_changes((*c).db()) > 0;
  tx.commit();
  return removed;
}

std::optional<Student> SqliteStore::student(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE id = ?");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readStudent(q);
}

// Searches just the classrooms where the staff member is teacher or assistant. The joined first
// and last names let a text such as "Ann Lee" match across the two columns. An empty text lists
// the students of those rooms, up to `limit`.
std::vector<Student> SqliteStore::searchStudents(const std::string& staffId, const std::string& text, int limit) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE classroom_id IN "
          "(SELECT id FROM classrooms WHERE teacher_id = ?3 OR assistant_id = ?3) AND "
          "(id LIKE ?1 ESCAPE '\\' OR first_en LIKE ?1 ESCAPE '\\' OR last_en LIKE ?1 ESCAPE '\\' OR "
          "first_th LIKE ?1 ESCAPE '\\' OR last_th LIKE ?1 ESCAPE '\\' OR nick_en LIKE ?1 ESCAPE '\\' OR "
          "nick_th LIKE ?1 ESCAPE '\\' OR (first_en || ' ' || last_en) LIKE ?1 ESCAPE '\\' OR "
          "(first_th || ' ' || last_th) LIKE ?1 ESCAPE '\\') "
          "ORDER BY classroom_id, number LIMIT ?2");
  // The values follow the parameter numbers, not the order in the text, where `?3` appears first.
  q.with(likePattern(text), limit, staffId);
  std::vector<Student> out;
  while (q.step()) out.push_back(readStudent(q));
  return out;
}

std::vector<Student> SqliteStore::students(int64_t classroomId) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE classroom_id = ? ORDER BY number");
  q.with(classroomId);
  std::vector<Student> out;
  while (q.step()) out.push_back(readStudent(q));
  return out;
}

std::optional<Staff> SqliteStore::staff(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, title_en, first_en, last_en, title_th, first_th, last_th, position_en, "
          "position_th FROM staff WHERE id = ?");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return Staff{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.text(8)};
}

// The comparison in ORDER BY is 1 for rooms the person leads and 0 for those they assist, so led
// rooms come first. A room without a teacher compares as NULL, which SQLite puts last in
// descending order.
std::vector<Classroom> SqliteStore::classroomsOf(const std::string& staffId) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
          "COALESCE(assistant_id, ''), pic_time FROM classrooms "
          "WHERE teacher_id = ?1 OR assistant_id = ?1 ORDER BY teacher_id = ?1 DESC, id");
  q.with(staffId);
  std::vector<Classroom> out;
  while (q.step()) out.push_back(readClassroom(q));
  return out;
}

std::optional<Classroom> SqliteStore::classroomByKey(const std::string& key) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
          "COALESCE(assistant_id, ''), pic_time FROM classrooms WHERE key = ?");
  q.with(key);
  if (!q.step()) return std::nullopt;
  return readClassroom(q);
}

// Uses the rule of `advancePictureTime`: the later of `now` and the old time plus one, so that the
// time rises with each new picture.
void SqliteStore::advanceClassroomPictureTime(int64_t classroomId, int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE classrooms SET pic_time = MAX(?, pic_time + 1) WHERE id = ?").with(now, classroomId).run();
  tx.commit();
}

// From `fromDay` on, inclusive, with no upper end. Days are grouped by student in class order;
// students without a stored day do not appear, so the caller has to fill gaps itself.
std::vector<ClassroomDay> SqliteStore::classroomDays(int64_t classroomId, int fromDay) {
  Lease c(*this);
  Query q(*c,
          "SELECT d.student_id, d.day, d.time, d.status FROM classroom_days d "
          "JOIN students s ON s.id = d.student_id WHERE s.classroom_id = ? AND d.day >= ? "
          "ORDER BY s.number, d.day");
  q.with(classroomId, fromDay);
  std::vector<ClassroomDay> out;
  while (q.step()) out.push_back(ClassroomDay{q.text(0), q.integer(1), q.text(2), q.integer(3)});
  return out;
}

// One row per student and day: a second call for the same pair updates time and status in place.
void SqliteStore::setClassroomDay(const ClassroomDay& d) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c,
        "INSERT INTO classroom_days(student_id, day, time, status) VALUES (?,?,?,?) "
        "ON CONFLICT(student_id, day) DO UPDATE SET time = excluded.time, status = excluded.status")
      .with(d.studentId, d.day, d.time, d.status)
      .run();
  tx.commit();
}

// Deletes the row instead of storing an empty status, so the day disappears from `classroomDays`.
// Clearing a day that was not set changes nothing.
void SqliteStore::clearClassroomDay(const std::string& studentId, int day) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "DELETE FROM classroom_days WHERE student_id = ? AND day = ?").with(studentId, day).run();
  tx.commit();
}

}  // namespace school
