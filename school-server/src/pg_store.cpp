// The PostgreSQL store: connections, prepared statements, transactions and every query.
#include "pg_store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "crypto.h"
#include "pg_schema.h"

namespace school {

// One database connection, its prepared statements and the state of the request bound to it.
class PgStore::Connection {
 public:
  // libpq returns a connection object even when connecting fails, so the status decides. A
  // throwing constructor gets no destructor call, which is why the failure path closes the
  // connection itself.
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      // The text is copied before PQfinish, which frees the buffer PQerrorMessage points into.
      const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw std::runtime_error("cannot connect to the database: " + message);
    }
    // Notices (such as "relation already exists, skipping") are not errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(conn_); }
  // A copy would close the same connection twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs fixed SQL text (transaction control); never outside input.
  void exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    // Only a command without rows passes; a statement returning rows would count as a failure
    // here.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(std::string("SQL failed: ") + PQerrorMessage(conn_));
  }

  // The name of `sql`'s prepared statement on this connection, prepared on first use.
  const std::string& prepared(const char* sql) {
    // The lookup compares pointers, not text, so a repeated call from the same place costs no
    // hashing of the SQL.
    auto it = names_.find(sql);
    if (it != names_.end()) return it->second;
    // Names count up as s0, s1, s2. They stay unique because entries are removed only all
    // together, in heal().
    std::string name = "s" + std::to_string(names_.size());
    // No parameter types are given, so the server infers them from the statement.
    PGresult* r = PQprepare(conn_, name.c_str(), sql, 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(std::string("cannot prepare: ") + PQerrorMessage(conn_));
    // The name is kept only after a successful prepare, so a failed one is tried again next time.
    // References into an unordered_map survive later insertions, and Query relies on that.
    return names_.emplace(sql, std::move(name)).first->second;
  }

  // A connection that broke (the server restarted) is opened again, with no statements.
  void heal() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    // A reset opens a new server session, where the old prepared statements do not exist. Keeping
    // their names would make later executions fail. If the reset itself fails, the next statement
    // reports it.
    PQreset(conn_);
    names_.clear();
  }

  PGconn* conn() { return conn_; }

  // Within asOneTransaction: whether the request's transaction has begun.
  bool inRequest = false;
  // Stays false outside asOneTransaction, since Transaction copies inRequest into it.
  bool begun = false;

 private:
  // Owned by this object and closed in its destructor.
  PGconn* conn_;
  // Keyed by the address of the SQL text: every statement is a string literal.
  std::unordered_map<const char*, std::string> names_;
};

namespace {

using Connection = PgStore::Connection;

// The connection bound to this thread by asOneTransaction, and its store.
struct Binding {
  // Kept beside the connection so that a thread bound to one store does not lend its connection to
  // another PgStore.
  const PgStore* store = nullptr;
  Connection* connection = nullptr;
};
// One binding per thread: requests on different threads cannot see each other's connection or
// transaction.
thread_local Binding tBound;

// Optional references: the empty text and the row id 0 are sent as NULL.
struct NullIfEmpty {
  // A reference, so the text must outlive the wrapper; bind() copies it at once.
  const std::string& text;
};
struct NullIfZero {
  int64_t id;
};

// One use of a prepared statement: parameters as text, run on the first step, read by row.
class Query {
 public:
  // Preparing happens here, so faulty SQL throws before values are bound.
  Query(Connection& c, const char* sql) : c_(c), name_(c.prepared(sql)) {}
  // PQclear accepts null, which covers a query that was never run.
  ~Query() { PQclear(result_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Sets the values in turn as $1, $2, ...: texts, numbers, NullIfEmpty and NullIfZero.
  template <typename... Values>
  Query& with(const Values&... values) {
    (bind(values), ...);
    // Values are appended from left to right, so a second call continues the numbering after the
    // first. They must all be set before the first step() or run(), which sends them.
    return *this;
  }

  // The first call executes the statement and moves from row -1 to row 0; later calls only
  // advance. False means there are no more rows, and the column readers may be used only after
  // true.
  bool step() {
    if (!result_) execute();
    return ++row_ < PQntuples(result_);
  }
  void run() {
    // The stored result stops a second execution, so run() followed by changed() sends the
    // statement once.
    if (!result_) execute();
  }
  // Rows the statement changed.
  int changed() {
    run();
    // The server reports the count as text; a command without a count gives an empty text, read as
    // 0.
    return std::atoi(PQcmdTuples(result_));
  }

  // The column's text in the current row: valid as long as the query.
  std::string_view view(int col) const {
    // libpq returns an empty text for NULL, so a NULL column reads as "" here and as 0 in the
    // number readers. Code that must tell them apart has to ask the server, as identity() does.
    return std::string_view(PQgetvalue(result_, row_, col), static_cast<size_t>(PQgetlength(result_, row_, col)));
  }
  // Copies the bytes, so the value may outlive the query.
  std::string text(int col) const { return std::string(view(col)); }
  int64_t int64(int col) const { return std::strtoll(PQgetvalue(result_, row_, col), nullptr, 10); }
  int integer(int col) const { return static_cast<int>(int64(col)); }
  double real(int col) const { return std::strtod(PQgetvalue(result_, row_, col), nullptr); }
  // In text format a boolean arrives as t or f; a NULL reads as false.
  bool flag(int col) const { return PQgetvalue(result_, row_, col)[0] == 't'; }

 private:
  void execute() {
    // These pointers lead into params_, which must not change until the call below returns.
    std::vector<const char*> values;
    values.reserve(params_.size());
    for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
    // Null lengths and formats mean that all parameters are text, and the final 0 asks for text
    // results.
    result_ =
        PQexecPrepared(c_.conn(), name_.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result_);
    // Both statuses are accepted because one class runs commands and queries. On failure result_
    // stays set and the destructor frees it.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      throw std::runtime_error(std::string("SQL failed: ") + PQerrorMessage(c_.conn()));
    }
  }
  void bind(const std::string& v) { params_.emplace_back(v); }
  void bind(const char* v) { params_.emplace_back(std::string(v)); }
  void bind(int64_t v) { params_.emplace_back(std::to_string(v)); }
  void bind(int v) { params_.emplace_back(std::to_string(v)); }
  void bind(double v) {
    char buf[40];
    // Seventeen significant digits bring a double back unchanged: 0.1 is sent as
    // 0.10000000000000001 and reads back as the same value. The longest such text fits well within
    // the buffer.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    params_.emplace_back(std::string(buf));
  }
  void bind(NullIfEmpty v) {
    if (v.text.empty()) {
      // nullopt becomes a null pointer in execute(), which libpq sends as SQL NULL.
      params_.emplace_back(std::nullopt);
    } else {
      bind(v.text);
    }
  }
  void bind(NullIfZero v) {
    if (v.id == 0) {
      params_.emplace_back(std::nullopt);
    } else {
      bind(v.id);
    }
  }

  Connection& c_;
  // Refers into the connection's names_. heal() clears that map, but acquire() calls it only
  // before handing the connection out, when no Query uses it.
  const std::string& name_;
  std::vector<std::optional<std::string>> params_;
  PGresult* result_ = nullptr;
  // One before the first row.
  int row_ = -1;
};

// BEGIN ... COMMIT, rolled back when left by an exception or without commit(). Inside a
// request's transaction the first one begins it (its commit waits for the request's end)
// and later ones are savepoints.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) {
    // Three cases: outside a request each Transaction has its own BEGIN and COMMIT; the first
    // within a request opens the shared transaction; later ones become savepoints, so that one of
    // them can fail without undoing the earlier work.
    if (!c_.inRequest || !c_.begun) {
      c_.exec("BEGIN");
      // True only in a request; it tells asOneTransaction that there is something to commit.
      c_.begun = c_.inRequest;
    } else {
      c_.exec("SAVEPOINT part");
      savepoint_ = true;
    }
  }
  ~Transaction() {
    if (done_) return;
    // Errors are swallowed because an exception leaving a destructor would end the process.
    try {
      if (savepoint_) {
        // Rolling back to a savepoint keeps it defined, so it is released as well and the name can
        // be used again.
        c_.exec("ROLLBACK TO SAVEPOINT part");
        c_.exec("RELEASE SAVEPOINT part");
      } else {
        c_.exec("ROLLBACK");
        // With the shared transaction gone, the next Transaction of the same request must begin a
        // new one, and asOneTransaction must not send a COMMIT for this one.
        c_.begun = false;
      }
    } catch (...) {
    }
  }
  // For the first Transaction of a request this sends nothing: its changes become permanent only
  // when asOneTransaction commits, and a later exception in the request still undoes them.
  void commit() {
    if (savepoint_) {
      c_.exec("RELEASE SAVEPOINT part");
    } else if (!c_.inRequest) {
      c_.exec("COMMIT");
    }
    // Set last, so a failed COMMIT or RELEASE still leads to a rollback in the destructor.
    done_ = true;
  }

 private:
  Connection& c_;
  bool savepoint_ = false;
  bool done_ = false;
};

// Reads ten columns in a fixed order beginning at `at`. The SELECT must list them in that order,
// with the two optional ids last.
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

// Expects seventeen columns, 0 to 16, in this order. identity() puts its device columns after
// them, so a column added here also shifts the numbers used there.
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

// Expects twelve columns. Nicknames are stored and searched but not read back, so a Student from
// here leaves them at their defaults.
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

// Expects ten columns; both SELECTs that feed it turn a missing teacher or assistant into empty
// text.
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

// Shared by the received and the given lists, whose SELECTs must keep the same ten columns in
// order.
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
  return HabitType{q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.integer(5)};
}

SocialIdentity readSocialIdentity(const Query& q) {
  return SocialIdentity{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.int64(5)};
}

// Escapes LIKE wildcards so that a search text matches only itself.
std::string likePattern(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    // The backslash is escaped too, because the queries name it as their ESCAPE character. The
    // text 50% becomes %50\%%, which finds a literal 50% anywhere; an empty text becomes %% and
    // matches any value that is not NULL.
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

}  // namespace

// The connection of this thread's request when one is bound, else one from the pool.
class PgStore::Lease {
 public:
  // bound_ must be declared before c_, since members are initialised in declaration order and c_
  // depends on it. In a bound thread nested leases share one connection and so see the request's
  // uncommitted changes.
  explicit Lease(PgStore& store)
      : store_(store), bound_(tBound.store == &store), c_(bound_ ? tBound.connection : store.acquire()) {}
  ~Lease() {
    // A bound connection goes back only through the outer lease in asOneTransaction.
    if (!bound_) store_.release(c_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection& operator*() { return *c_; }

 private:
  PgStore& store_;
  bool bound_;
  Connection* c_;
};

// Opens the pool. The first connection brings the schema up to date before the others are opened,
// and one connection is made even when the count is below one.
PgStore::PgStore(const std::string& url, int connections) {
  auto first = std::make_unique<Connection>(url);
  applyPgMigrations(first->conn());
  all_.push_back(std::move(first));
  for (int i = 1; i < connections; ++i) all_.push_back(std::make_unique<Connection>(url));
  // all_ owns the connections; free_ holds plain pointers to those not lent out.
  for (auto& c : all_) free_.push_back(c.get());
}

// Defined here because destroying the owned connections needs the complete Connection class.
PgStore::~PgStore() = default;

PgStore::Connection* PgStore::acquire() {
  Connection* c = nullptr;
  {
    std::unique_lock lock(mutex_);
    // Waits without a time limit until a connection is returned. The condition is tested again
    // after each wake-up, so a spurious one cannot lead to taking from an empty list.
    available_.wait(lock, [&] { return !free_.empty(); });
    c = free_.back();
    free_.pop_back();
  }
  // Done after the lock is released, because reconnecting may take long and would hold up other
  // threads.
  c->heal();
  return c;
}

// Returns one connection and wakes one waiter, after unlocking so that the waiter can take the
// mutex at once.
void PgStore::release(Connection* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  available_.notify_one();
}

void PgStore::asOneTransaction(const std::function<void()>& work) {
  // A nested call joins the outer transaction: it neither commits nor rolls back, and its
  // exceptions travel to the outer call.
  if (tBound.store == this) {
    work();
    return;
  }
  // This thread is not bound yet, so the lease takes a connection from the pool and holds it until
  // the function ends.
  Lease lease(*this);
  Connection& c = *lease;
  c.inRequest = true;
  tBound = Binding{this, &c};
  // Must run before the lease is destroyed: the next user of the connection has to find both flags
  // cleared, or its Transaction would wait for a commit that does not come.
  const auto unbind = [&] {
    tBound = Binding{};
    c.inRequest = false;
    c.begun = false;
  };
  try {
    work();
    // Work that opened no Transaction has nothing to commit; its reads ran as separate statements.
    if (c.begun) c.exec("COMMIT");
  } catch (...) {
    if (c.begun) {
      // A rollback can fail too, for instance when the connection is lost; the first exception is
      // the one passed on.
      try {
        c.exec("ROLLBACK");
      } catch (...) {
      }
    }
    unbind();
    throw;
  }
  unbind();
}

int PgStore::schemaVersion() {
  Lease c(*this);
  // MAX over no rows is NULL, which COALESCE turns into version 0.
  Query q(*c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
  return q.step() ? q.integer(0) : 0;
}

std::optional<std::string> PgStore::meta(const std::string& key) {
  Lease c(*this);
  Query q(*c, "SELECT value FROM meta WHERE key = $1");
  q.with(key);
  if (!q.step()) return std::nullopt;
  return q.text(0);
}

namespace {

// A store counts as empty when it has no accounts, cards or devices; rows in other tables, such as
// meta, do not matter.
bool storeEmpty(Connection& c) {
  Query q(c,
          "SELECT (SELECT COUNT(*) FROM accounts) + (SELECT COUNT(*) FROM cards) + "
          "(SELECT COUNT(*) FROM devices)");
  return q.step() && q.int64(0) == 0;
}

}  // namespace

bool PgStore::empty() {
  Lease c(*this);
  return storeEmpty(*c);
}

// Fills an empty store in one transaction and returns false without changes when it already holds
// a school. An exception from one of the inserts undoes the whole import.
bool PgStore::importSchool(const SchoolData& d) {
  Lease c(*this);
  Transaction tx(*c);
  // Processes seeding at once wait here for each other; the later one finds a school.
  Query(*c, "SELECT pg_advisory_xact_lock(7236502)").run();
  // Must follow the lock, or two processes could both find the store empty. Returning without
  // commit() rolls back, which also frees the lock.
  if (!storeEmpty(*c)) return false;
  for (const auto& [key, value] : d.meta) {
    Query(*c, "INSERT INTO meta(key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .with(key, value)
        .run();
  }
  // From here rows go in after the rows they name: staff before classrooms, classrooms before
  // students, and both people tables before cards. Keep that order when adding a table.
  for (const Staff& s : d.staff) {
    // The literal has one address, so the statement is prepared in the first round and reused for
    // the remaining rows.
    Query(*c,
          "INSERT INTO staff(id, title_en, first_en, last_en, title_th, first_th, last_th, "
          "position_en, position_th) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)")
        .with(s.id, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.positionEn, s.positionTh)
        .run();
  }
  for (const Classroom& r : d.classrooms) {
    Query(*c,
          "INSERT INTO classrooms(id, key, name_en, name_th, level, grade, room, teacher_id, "
          "assistant_id, pic_time) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)")
        .with(r.id, r.key, r.nameEn, r.nameTh, r.level, r.grade, r.room, NullIfEmpty{r.teacherId},
              NullIfEmpty{r.assistantId}, r.picTime)
        .run();
  }
  for (const Student& s : d.students) {
    Query(*c,
          "INSERT INTO students(id, number, title_en, first_en, last_en, title_th, first_th, "
          "last_th, level, grade, room, classroom_id, nick_en, nick_th) "
          "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14)")
        .with(s.id, s.number, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.level, s.grade, s.room,
              s.classroomId, s.nickEn, s.nickTh)
        .run();
  }
  for (const Card& k : d.cards) {
    Query(*c,
          "INSERT INTO cards(id, type, name_en, name_th, value2_en, value2_th, value3, balance, "
          "student_id, staff_id) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10)")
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
            "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$20)");
    // An account without a password keeps NULL salt and hash and no iterations.
    std::string salt, hash;
    int iterations = 0;
    // The hash is made from clientPasswordDigest of the password, not from the password itself, so
    // a login check has to start from the same digest. Salt and iteration count are stored beside
    // it because the check needs both.
    if (!row.password.empty()) {
      salt = randomHex(16);
      hash = pbkdf2Hex(clientPasswordDigest(row.password), salt, kPasswordIterations);
      iterations = kPasswordIterations;
    }
    // Missing optional values go in as NULL; passwordRecord() depends on that for the hash.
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
            "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15)");
    // Account id 0 means a device without an account and is stored as NULL.
    q.with(row.device.uid, NullIfZero{row.device.accountId}, f.ver, f.dname, f.dbrand, f.dmanu, f.dtype, f.dmodel,
           f.dsku, f.dcountry, f.dlang, f.phone, row.device.pfTime, row.device.pbTime, row.device.socialImg)
        .run();
  }
  for (const SocialIdentity& s : d.socials) {
    Query q(*c,
            "INSERT INTO social_identities(provider, external_id, token, name, email, account_id) "
            "VALUES ($1,$2,$3,$4,$5,$6)");
    q.with(s.provider, s.externalId, s.token, s.name, s.email, NullIfZero{s.accountId}).run();
  }
  // The rows do not give seq, the column linkedCards() sorts by; the database fills it in.
  for (const auto& l : d.links) {
    Query(*c, "INSERT INTO card_links(card_id, account_id, main_device) VALUES ($1,$2,$3)")
        .with(l.cardId, l.accountId, NullIfEmpty{l.mainDevice})
        .run();
  }
  for (const ItemType& i : d.items) {
    Query(*c, "INSERT INTO items(id, icon_id, name_en, name_th, price) VALUES ($1,$2,$3,$4,$5)")
        .with(i.id, i.iconId, i.nameEn, i.nameTh, i.price)
        .run();
  }
  for (const auto& p : d.purchases) {
    Query(*c, "INSERT INTO purchases(card_id, day, minute, item_id) VALUES ($1,$2,$3,$4)")
        .with(p.cardId, p.day, p.minute, p.itemId)
        .run();
  }
  for (const auto& t : d.topUps) {
    Query(*c, "INSERT INTO topups(card_id, day, amount) VALUES ($1,$2,$3)")
        .with(t.cardId, t.topUp.day, t.topUp.amount)
        .run();
  }
  for (const Term& t : d.terms) {
    Query(*c, "INSERT INTO terms(number, year_be, first_day, last_day) VALUES ($1,$2,$3,$4)")
        .with(t.number, t.yearBe, t.firstDay, t.lastDay)
        .run();
  }
  // The late flag is stored as the number 1 or 0, and attendance() reads it back by comparing with
  // 0.
  for (const auto& a : d.attendance) {
    Query(*c, "INSERT INTO attendance(card_id, day, second, category, late) VALUES ($1,$2,$3,$4,$5)")
        .with(a.cardId, a.record.day, a.record.second, a.record.category, a.record.late ? 1 : 0)
        .run();
  }
  for (const HabitType& h : d.habitTypes) {
    Query(*c, "INSERT INTO habit_types(id, category, code, name_en, name_th, points) VALUES ($1,$2,$3,$4,$5,$6)")
        .with(h.id, h.category, h.code, h.nameEn, h.nameTh, h.points)
        .run();
  }
  // Points are taken as given, so they must already be deductions, unlike in addHabitRecords(),
  // which converts them. The record's own tran is not sent; the database assigns it.
  for (const HabitRecord& h : d.habits) {
    Query(*c,
          "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
          "giver_staff_id, day, minute) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)")
        .with(h.habitId, h.category, h.points, h.nameEn, h.nameTh, h.studentId, NullIfEmpty{h.giverStaffId}, h.day,
              h.minute)
        .run();
  }
  // If the data names a student and day twice, the later row wins.
  for (const ClassroomDay& r : d.classroomDays) {
    Query(*c,
          "INSERT INTO classroom_days(student_id, day, time, status) VALUES ($1,$2,$3,$4) "
          "ON CONFLICT (student_id, day) DO UPDATE SET time = excluded.time, status = excluded.status")
        .with(r.studentId, r.day, r.time, r.status)
        .run();
  }
  for (const auto& k : d.codes) {
    Query(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES ($1,$2,$3,$4)")
        .with(k.tokenHash, k.cardId, k.created, k.expires)
        .run();
  }
  for (const auto& m : d.menus) {
    // The index becomes the position that menu() sorts by, which keeps the order of the source
    // list.
    for (size_t i = 0; i < m.codes.size(); ++i) {
      Query(*c, "INSERT INTO role_menus(role, position, code) VALUES ($1,$2,$3)")
          .with(m.role, static_cast<int>(i), m.codes[i])
          .run();
    }
    for (size_t i = 0; i < m.tiles.size(); ++i) {
      Query(*c, "INSERT INTO role_tiles(role, position, code, label_en, label_th) VALUES ($1,$2,$3,$4,$5)")
          .with(m.role, static_cast<int>(i), m.tiles[i].code, m.tiles[i].labelEn, m.tiles[i].labelTh)
          .run();
    }
  }
  for (size_t i = 0; i < d.listing.size(); ++i) {
    Query(*c, "INSERT INTO demo_listing(position, line) VALUES ($1,$2)").with(static_cast<int>(i), d.listing[i]).run();
  }
  // Rows imported with their own ids: new rows continue after them.
  for (const char* sql : {"SELECT setval(pg_get_serial_sequence('accounts', 'id'), GREATEST(MAX(id), 1)) FROM accounts",
                          "SELECT setval(pg_get_serial_sequence('classrooms', 'id'), GREATEST(MAX(id), 1)) "
                          "FROM classrooms"}) {
    // With a highest id of 12 the next new row gets 13. In an empty table MAX is NULL, which
    // GREATEST ignores, so the sequence is set to 1 rather than to NULL.
    Query(*c, sql).run();
  }
  tx.commit();
  // The lock covers both maps, which menu() and tiles() use from other threads. Clearing them
  // makes those methods read the imported rows.
  std::lock_guard lock(rolesMutex_);
  menus_.clear();
  tiles_.clear();
  return true;
}

std::vector<std::string> PgStore::demoListing() {
  Lease c(*this);
  Query q(*c, "SELECT line FROM demo_listing ORDER BY position");
  std::vector<std::string> out;
  while (q.step()) out.push_back(q.text(0));
  return out;
}

std::optional<Device> PgStore::device(const std::string& uid) {
  Lease c(*this);
  // A device without an account yields account id 0, the reverse of NullIfZero on insert.
  Query q(*c, "SELECT uid, COALESCE(account_id, 0), pf_time, pb_time, social_img FROM devices WHERE uid = $1");
  q.with(uid);
  if (!q.step()) return std::nullopt;
  return Device{q.text(0), q.int64(1), q.int64(2), q.int64(3), q.text(4)};
}

// Fetches a device and its account in one query. The result is empty for an unknown device, while
// a known device without an account comes back with an empty second part, so callers can tell the
// two apart.
std::optional<std::pair<Device, std::optional<Account>>> PgStore::identity(const std::string& uid) {
  Lease c(*this);
  Query q(*c,
          "SELECT a.id, a.kind, a.role, COALESCE(a.username, ''), a.display_name, a.display_msg, a.first_name, "
          "a.last_name, a.email, COALESCE(a.fbid, ''), a.fb_token, a.line_uid, a.line_display, a.line_msg, "
          "a.following, a.followers, COALESCE(a.staff_id, ''), d.uid, d.pf_time, d.pb_time, d.social_img, "
          "a.id IS NOT NULL FROM devices d LEFT JOIN accounts a ON a.id = d.account_id WHERE d.uid = $1");
  q.with(uid);
  if (!q.step()) return std::nullopt;
  // The LEFT JOIN fills the account columns with NULL when there is no match. Those read as empty
  // text and 0, so a separate column states whether an account was found.
  const bool hasAccount = q.flag(21);
  Device device{q.text(17), hasAccount ? q.int64(0) : 0, q.int64(18), q.int64(19), q.text(20)};
  if (!hasAccount) return std::make_pair(device, std::optional<Account>());
  return std::make_pair(device, std::optional<Account>(readAccount(q)));
}

std::optional<Account> PgStore::account(int64_t id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, kind, role, COALESCE(username, ''), display_name, display_msg, first_name, "
          "last_name, email, COALESCE(fbid, ''), fb_token, line_uid, line_display, line_msg, "
          "following, followers, COALESCE(staff_id, '') FROM accounts WHERE id = $1");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readAccount(q);
}

void PgStore::touchDevice(const std::string& uid, const DeviceFacts* f) {
  Lease c(*this);
  Transaction tx(*c);
  // Creates the row on first contact and leaves an existing one untouched, so two simultaneous
  // first requests do not collide.
  Query(*c, "INSERT INTO devices(uid) VALUES ($1) ON CONFLICT (uid) DO NOTHING").with(uid).run();
  // Null facts only make sure that the device exists; otherwise all ten stored facts are
  // overwritten, including with empty values.
  if (f) {
    Query(*c,
          "UPDATE devices SET ver=$1, dname=$2, dbrand=$3, dmanu=$4, dtype=$5, dmodel=$6, dsku=$7, "
          "dcountry=$8, dlang=$9, phone=$10 WHERE uid=$11")
        .with(f->ver, f->dname, f->dbrand, f->dmanu, f->dtype, f->dmodel, f->dsku, f->dcountry, f->dlang, f->phone, uid)
        .run();
  }
  tx.commit();
}

// Replaces the device's token and type; an unknown uid changes no row and raises no error. Even
// this single statement uses a Transaction, since within a request it would otherwise take effect
// apart from the rest.
void PgStore::setPushToken(const std::string& uid, const std::string& token, int type) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET push_token=$1, push_type=$2 WHERE uid=$3").with(token, type, uid).run();
  tx.commit();
}

void PgStore::setSocialImage(const std::string& uid, const std::string& address) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET social_img=$1 WHERE uid=$2").with(address, uid).run();
  tx.commit();
}

// Moves one of the device's two picture times forward. The result is at least one above the old
// value: with 1000 stored, a call at 1000 gives 1001 and a call at 1500 gives 1500. Two changes in
// the same tick therefore still get different times.
void PgStore::advancePictureTime(const std::string& uid, PictureSlot slot, int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  if (slot == PictureSlot::Profile) {
    Query(*c, "UPDATE devices SET pf_time = GREATEST($1, pf_time + 1) WHERE uid=$2").with(now, uid).run();
  } else {
    Query(*c, "UPDATE devices SET pb_time = GREATEST($1, pb_time + 1) WHERE uid=$2").with(now, uid).run();
  }
  tx.commit();
}

// Replaces an earlier account of the device, if it had one, and leaves card links alone. The
// device row must exist already, as nothing is inserted here.
void PgStore::attachDevice(const std::string& uid, int64_t accountId) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE devices SET account_id=$1 WHERE uid=$2").with(accountId, uid).run();
  tx.commit();
}

std::vector<std::string> PgStore::devicesOf(int64_t accountId) {
  Lease c(*this);
  Query q(*c, "SELECT uid FROM devices WHERE account_id = $1 ORDER BY uid");
  q.with(accountId);
  std::vector<std::string> uids;
  while (q.step()) uids.push_back(q.text(0));
  return uids;
}

// Stores the profile fields only; username, password and staff number are not taken from the
// argument.
int64_t PgStore::createAccount(const Account& a) {
  Lease c(*this);
  Transaction tx(*c);
  Query q(*c,
          "INSERT INTO accounts(kind, role, display_name, display_msg, first_name, last_name, email, "
          "fbid, fb_token, line_uid, line_display, line_msg) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12) "
          "RETURNING id");
  q.with(a.kind, a.role, a.displayName, a.displayMsg, a.firstName, a.lastName, a.email, NullIfEmpty{a.fbid}, a.fbToken,
         a.lineUid, a.lineDisplay, a.lineMsg);
  // RETURNING makes the insert produce a row, so step() both executes it and reads the new id.
  const int64_t id = q.step() ? q.int64(0) : 0;
  tx.commit();
  return id;
}

// Overwrites the profile fields, empty values included. Kind, role, username, fbid and staff
// number are not touched.
void PgStore::updateSocialProfile(int64_t accountId, const Account& p) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c,
        "UPDATE accounts SET display_name=$1, display_msg=$2, first_name=$3, last_name=$4, email=$5, "
        "fb_token=$6, line_uid=$7, line_display=$8, line_msg=$9 WHERE id=$10")
      .with(p.displayName, p.displayMsg, p.firstName, p.lastName, p.email, p.fbToken, p.lineUid, p.lineDisplay,
            p.lineMsg, accountId)
      .run();
  tx.commit();
}

// An account without a password gives the same empty result as an unknown username. The hash is
// returned for the caller to compare; nothing is checked here.
std::optional<PasswordRecord> PgStore::passwordRecord(const std::string& username) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, pwd_salt, pwd_hash, pwd_iter FROM accounts "
          "WHERE username = $1 AND pwd_hash IS NOT NULL");
  q.with(username);
  if (!q.step()) return std::nullopt;
  return PasswordRecord{q.int64(0), q.text(1), q.text(2), q.integer(3)};
}

std::optional<SocialIdentity> PgStore::socialIdentity(const std::string& provider, const std::string& externalId) {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities WHERE provider = $1 AND external_id = $2");
  q.with(provider, externalId);
  if (!q.step()) return std::nullopt;
  return readSocialIdentity(q);
}

std::optional<SocialIdentity> PgStore::socialIdentityByToken(const std::string& provider, const std::string& token) {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities WHERE provider = $1 AND token = $2");
  q.with(provider, token);
  if (!q.step()) return std::nullopt;
  return readSocialIdentity(q);
}

// Updates an existing identity only; an unknown provider and id pair changes nothing.
void PgStore::bindSocialIdentity(const std::string& provider, const std::string& externalId, int64_t accountId) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE social_identities SET account_id=$1 WHERE provider=$2 AND external_id=$3")
      .with(accountId, provider, externalId)
      .run();
  tx.commit();
}

std::vector<SocialIdentity> PgStore::socialIdentities() {
  Lease c(*this);
  Query q(*c,
          "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
          "FROM social_identities ORDER BY position");
  std::vector<SocialIdentity> out;
  while (q.step()) out.push_back(readSocialIdentity(q));
  return out;
}

// Takes a device off its account and clears what depended on the pair: its role as main device and
// its permissions to move cards. The cards stay linked to the account.
void PgStore::detachDevice(const std::string& uid) {
  Lease c(*this);
  Transaction tx(*c);
  int64_t accountId = 0;
  {
    // The account must be read before the next statement clears it. FOR UPDATE holds the device
    // row until commit, so a simultaneous attach waits.
    Query q(*c, "SELECT COALESCE(account_id, 0) FROM devices WHERE uid = $1 FOR UPDATE");
    q.with(uid);
    if (q.step()) accountId = q.int64(0);
  }
  Query(*c, "UPDATE devices SET account_id = NULL WHERE uid = $1").with(uid).run();
  Query(*c, "UPDATE card_links SET main_device = NULL WHERE main_device = $1").with(uid).run();
  Query(*c, "DELETE FROM replace_grants WHERE device_uid = $1").with(uid).run();
  // Runs after the device was detached, so the NOT EXISTS test no longer counts it. A guest
  // account with another device remains, and accounts of other kinds are not deleted.
  if (accountId) {
    // A guest account lives only through its devices.
    Query(*c,
          "DELETE FROM accounts WHERE id = $1 AND kind = 'guest' AND "
          "NOT EXISTS (SELECT 1 FROM devices WHERE account_id = $1)")
        .with(accountId)
        .run();
  }
  tx.commit();
}

std::vector<int> PgStore::menu(const std::string& role) {
  {
    // The lock is held only for the lookup, not during the query, so a slow database does not
    // block roles already kept. Two threads may then load the same role, and the second simply
    // stores it again.
    std::lock_guard lock(rolesMutex_);
    if (auto it = menus_.find(role); it != menus_.end()) return it->second;
  }
  Lease c(*this);
  Query q(*c, "SELECT code FROM role_menus WHERE role = $1 ORDER BY position");
  q.with(role);
  std::vector<int> out;
  while (q.step()) out.push_back(q.integer(0));
  // Another process may seed later: only a role's menu that exists is kept.
  if (out.empty()) return out;
  std::lock_guard lock(rolesMutex_);
  menus_[role] = out;
  return out;
}

// Works like menu(), with its own map under the same mutex.
std::vector<Tile> PgStore::tiles(const std::string& role) {
  {
    std::lock_guard lock(rolesMutex_);
    if (auto it = tiles_.find(role); it != tiles_.end()) return it->second;
  }
  Lease c(*this);
  Query q(*c, "SELECT code, label_en, label_th FROM role_tiles WHERE role = $1 ORDER BY position");
  q.with(role);
  std::vector<Tile> out;
  while (q.step()) out.push_back(Tile{q.integer(0), q.text(1), q.text(2)});
  // An empty result is not kept, so tiles seeded later by another process are found.
  if (out.empty()) return out;
  std::lock_guard lock(rolesMutex_);
  tiles_[role] = out;
  return out;
}

// Returns the account's cards in seq order, the same order positionOf() counts in. readCard()
// takes columns 0 to 9, and the main device follows as column 10, empty when none is set.
std::vector<LinkedCard> PgStore::linkedCards(int64_t accountId) {
  Lease c(*this);
  Query q(*c,
          "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
          "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, ''), "
          "COALESCE(l.main_device, '') FROM card_links l JOIN cards c ON c.id = l.card_id "
          "WHERE l.account_id = $1 ORDER BY l.seq");
  q.with(accountId);
  std::vector<LinkedCard> out;
  while (q.step()) out.push_back(LinkedCard{readCard(q, 0), q.text(10)});
  return out;
}

// Passes each card to visit without copying its texts. They point into the query's result, so the
// visitor must copy what it wants to keep. The lease is held meanwhile: outside a request, a
// visitor that calls the store needs a second connection.
void PgStore::visitCardFaces(int64_t accountId, bool thai, const std::function<void(const CardFace&)>& visit) {
  Lease c(*this);
  // The language picks one of two literals, each with its own prepared statement; both give the
  // same six columns.
  Query q(*c, thai ? "SELECT c.id, c.type, c.name_th, c.value2_th, c.value3, c.balance "
                     "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = $1 ORDER BY l.seq"
                   : "SELECT c.id, c.type, c.name_en, c.value2_en, c.value3, c.balance "
                     "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = $1 ORDER BY l.seq");
  q.with(accountId);
  while (q.step()) visit(CardFace{q.view(0), q.integer(1), q.view(2), q.view(3), q.view(4), q.real(5)});
}

std::optional<Card> PgStore::card(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
          "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, '') FROM cards c WHERE c.id = $1");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readCard(q, 0);
}

// Only the token's hash is stored, so redeemLinkCode() must be given the same hash.
void PgStore::addLinkCode(const std::string& tokenHash, const std::string& cardId, int64_t created, int64_t expires) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES ($1,$2,$3,$4)")
      .with(tokenHash, cardId, created, expires)
      .run();
  tx.commit();
}

namespace {

// Holds the card's row until the transaction ends: every change of its link waits in turn.
bool lockCard(Connection& c, const std::string& cardId) {
  // False means there is no such card, and then nothing is locked. It needs an open Transaction,
  // for otherwise the lock ends with the statement.
  Query q(c, "SELECT 1 FROM cards WHERE id = $1 FOR UPDATE");
  q.with(cardId);
  return q.step();
}

// Gives the zero-based place of a card in the account's list by counting links with a smaller seq:
// two earlier links give 2. A card without a link compares with NULL and gives 0.
int positionOf(Connection& c, int64_t accountId, const std::string& cardId) {
  Query q(c,
          "SELECT COUNT(*) FROM card_links WHERE account_id = $1 AND "
          "seq < (SELECT seq FROM card_links WHERE card_id = $2)");
  q.with(accountId, cardId);
  return q.step() ? q.integer(0) : 0;
}

// Removes the card's old link, whoever holds it, before adding the new one. Callers must hold the
// card's lock and have decided that the old owner may lose it.
void linkCard(Connection& c, const std::string& cardId, int64_t accountId, const std::string& uid) {
  Query(c, "DELETE FROM card_links WHERE card_id = $1").with(cardId).run();
  Query(c, "INSERT INTO card_links(card_id, account_id, main_device) VALUES ($1, $2, $3)")
      .with(cardId, accountId, uid)
      .run();
}

}  // namespace

// Redeems a code for an account. Under locks on the code and then the card it checks ownership,
// use and expiry in that order, then either links a free card or grants this device the right to
// move one linked elsewhere. Returns before commit() roll back, but by then only locks have been
// taken.
RedeemResult PgStore::redeemLinkCode(const std::string& tokenHash, const std::string& uid, int64_t accountId,
                                     int64_t now, int64_t grantUntil) {
  Lease c(*this);
  Transaction tx(*c);
  RedeemResult result;
  int64_t expires = 0;
  bool used = false;
  {
    // The code's row stays locked until commit: a second redeemer waits, then sees it used.
    Query q(*c, "SELECT card_id, expires, used_at IS NOT NULL FROM link_codes WHERE token_hash = $1 FOR UPDATE");
    q.with(tokenHash);
    // An unknown code returns the result as it was constructed, without a card id.
    if (!q.step()) return result;
    result.cardId = q.text(0);
    expires = q.int64(1);
    used = q.flag(2);
  }
  // Without this lock, two different codes for one card could both find it free.
  lockCard(*c, result.cardId);
  // 0 stands for a card that is linked to no account.
  int64_t owner = 0;
  {
    Query q(*c, "SELECT account_id FROM card_links WHERE card_id = $1");
    q.with(result.cardId);
    if (q.step()) owner = q.int64(0);
  }
  // Comes before the used and expired tests, so repeating a successful request from the same
  // account reports the existing link rather than a spent code.
  if (owner == accountId) {
    result.outcome = RedeemOutcome::AlreadyLinked;
    return result;
  }
  if (used) {
    result.outcome = RedeemOutcome::Unknown;
    return result;
  }
  // The expiry moment itself is too late: with expires at 1000, a request at 999 passes and one at
  // 1000 does not.
  if (now >= expires) {
    result.outcome = RedeemOutcome::Expired;
    return result;
  }
  // The code is spent in both branches below, even when the card is linked elsewhere and only a
  // grant is given.
  Query(*c, "UPDATE link_codes SET used_at = $1, used_by = $2 WHERE token_hash = $3").with(now, uid, tokenHash).run();
  if (owner != 0) {
    // A second grant for the same device and card replaces the first one's expiry. moveMainLink()
    // uses the grant up.
    Query(*c,
          "INSERT INTO replace_grants(device_uid, card_id, expires) VALUES ($1,$2,$3) "
          "ON CONFLICT (device_uid, card_id) DO UPDATE SET expires = excluded.expires")
        .with(uid, result.cardId, grantUntil)
        .run();
    result.outcome = RedeemOutcome::MainElsewhere;
  } else {
    linkCard(*c, result.cardId, accountId, uid);
    // Must follow linkCard(), because the position is counted from the new link's seq.
    result.index = positionOf(*c, accountId, result.cardId);
    result.outcome = RedeemOutcome::Linked;
  }
  tx.commit();
  return result;
}

std::optional<int> PgStore::moveMainLink(const std::string& uid, int64_t accountId, const std::string& cardId,
                                         int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  lockCard(*c, cardId);
  {
    // Taking the grant is the check: of two requests with one grant, one deletes it.
    Query q(*c, "DELETE FROM replace_grants WHERE device_uid = $1 AND card_id = $2 AND expires > $3");
    q.with(uid, cardId, now);
    // No row deleted means the grant is missing, already taken or expired; returning rolls back
    // and leaves the link as it was.
    if (q.changed() == 0) return std::nullopt;
  }
  // Removes the previous owner's link and adds this one in the same transaction, so other
  // connections do not see the card without an owner.
  linkCard(*c, cardId, accountId, uid);
  const int index = positionOf(*c, accountId, cardId);
  tx.commit();
  return index;
}

// Removes the card from the account and returns the place it had, or nothing if the account does
// not hold it.
std::optional<int> PgStore::unlinkCard(int64_t accountId, const std::string& cardId) {
  Lease c(*this);
  Transaction tx(*c);
  lockCard(*c, cardId);
  {
    Query q(*c, "SELECT 1 FROM card_links WHERE card_id = $1 AND account_id = $2");
    q.with(cardId, accountId);
    if (!q.step()) return std::nullopt;
  }
  // Counted before the delete, since the position is read from the link that is about to go.
  const int index = positionOf(*c, accountId, cardId);
  Query(*c, "DELETE FROM card_links WHERE card_id = $1").with(cardId).run();
  tx.commit();
  return index;
}

std::vector<Purchase> PgStore::purchases(const std::string& cardId) {
  Lease c(*this);
  // Name and price come from the item as it stands now, not from the purchase row. The id at the
  // end keeps purchases of the same minute in a steady order.
  Query q(*c,
          "SELECT p.day, p.minute, i.icon_id, i.name_en, i.name_th, i.price FROM purchases p "
          "JOIN items i ON i.id = p.item_id WHERE p.card_id = $1 ORDER BY p.day, p.minute, p.id");
  q.with(cardId);
  std::vector<Purchase> out;
  while (q.step()) {
    out.push_back(Purchase{q.integer(0), q.integer(1), q.integer(2), q.text(3), q.text(4), q.real(5)});
  }
  return out;
}

std::vector<TopUp> PgStore::topUps(const std::string& cardId) {
  Lease c(*this);
  Query q(*c, "SELECT day, amount FROM topups WHERE card_id = $1 ORDER BY day, id");
  q.with(cardId);
  std::vector<TopUp> out;
  while (q.step()) out.push_back(TopUp{q.integer(0), q.real(1)});
  return out;
}

std::vector<Term> PgStore::terms() {
  Lease c(*this);
  // Callers rely on this order: the register and the habit screen take the last started term as
  // the current one.
  Query q(*c, "SELECT number, year_be, first_day, last_day FROM terms ORDER BY first_day");
  std::vector<Term> out;
  while (q.step()) out.push_back(Term{q.integer(0), q.integer(1), q.integer(2), q.integer(3)});
  return out;
}

std::vector<AttendanceRecord> PgStore::attendance(const std::string& cardId) {
  Lease c(*this);
  Query q(*c, "SELECT day, second, category, late FROM attendance WHERE card_id = $1 ORDER BY day, second, id");
  q.with(cardId);
  std::vector<AttendanceRecord> out;
  while (q.step()) out.push_back(AttendanceRecord{q.integer(0), q.integer(1), q.integer(2), q.integer(3) != 0});
  return out;
}

// Lists each card's first arrival of the day, earliest first. Rows are grouped by card alone, so
// names have to pass through MIN; a card joins to one student and one staff member at most, which
// makes that the name itself. The student's name is preferred, then the staff member's, then empty
// text. Equal times are ordered by the card id's bytes, whatever the database's locale.
std::vector<Arrival> PgStore::arrivals(int day) {
  Lease c(*this);
  Query q(*c,
          "SELECT a.card_id, MIN(a.second), COALESCE(MIN(s.first_en), MIN(f.first_en), ''), "
          "COALESCE(MIN(s.first_th), MIN(f.first_th), '') FROM attendance a JOIN cards c ON c.id = a.card_id "
          "LEFT JOIN students s ON s.id = c.student_id LEFT JOIN staff f ON f.id = c.staff_id "
          "WHERE a.day = $1 AND a.category IN (0, 1) GROUP BY a.card_id ORDER BY 2, a.card_id COLLATE \"C\"");
  q.with(day);
  std::vector<Arrival> out;
  while (q.step()) out.push_back(Arrival{q.text(0), q.integer(1), q.text(2), q.text(3)});
  return out;
}

std::vector<HabitType> PgStore::searchHabits(const std::string& text, int category) {
  Lease c(*this);
  // ILIKE: SQLite's LIKE, which the other store uses, ignores the case of ASCII letters.
  Query q(*c,
          "SELECT id, category, code, name_en, name_th, points FROM habit_types "
          "WHERE ($1::integer = 0 OR category = $1::integer) AND (name_en ILIKE $2 ESCAPE '\\' OR "
          "name_th ILIKE $2 ESCAPE '\\' OR code ILIKE $2 ESCAPE '\\') ORDER BY category, id LIMIT 100");
  // Category 0 switches the category condition off. The text may match either name or the code,
  // and at most 100 types are returned.
  q.with(category, likePattern(text));
  std::vector<HabitType> out;
  while (q.step()) out.push_back(readHabitType(q));
  return out;
}

// Returns the student's records from oldest to newest; tran settles the order within one minute.
std::vector<HabitRecord> PgStore::habitsReceived(const std::string& studentId) {
  Lease c(*this);
  Query q(*c,
          "SELECT tran, habit_id, category, points, name_en, name_th, student_id, "
          "COALESCE(giver_staff_id, ''), day, minute FROM habit_records WHERE student_id = $1 "
          "ORDER BY day, minute, tran");
  q.with(studentId);
  std::vector<HabitRecord> out;
  while (q.step()) out.push_back(readHabit(q));
  return out;
}

std::vector<HabitRecord> PgStore::habitsGiven(const std::string& staffId) {
  Lease c(*this);
  Query q(*c,
          "SELECT tran, habit_id, category, points, name_en, name_th, student_id, "
          "COALESCE(giver_staff_id, ''), day, minute FROM habit_records WHERE giver_staff_id = $1 "
          "ORDER BY day, minute, tran");
  q.with(staffId);
  std::vector<HabitRecord> out;
  while (q.step()) out.push_back(readHabit(q));
  return out;
}

// Adds all the records or none. An unknown habit or student returns false, and leaving without
// commit() undoes the records already inserted. An empty list succeeds without adding anything.
bool PgStore::addHabitRecords(const std::string& giverStaffId, const std::vector<NewHabitRecord>& records) {
  Lease c(*this);
  Transaction tx(*c);
  for (const NewHabitRecord& r : records) {
    HabitType type;
    {
      Query q(*c, "SELECT id, category, code, name_en, name_th, points FROM habit_types WHERE id = $1");
      q.with(r.habitId);
      if (!q.step()) return false;
      type = readHabitType(q);
    }
    {
      Query q(*c, "SELECT 1 FROM students WHERE id = $1");
      q.with(r.studentId);
      if (!q.step()) return false;
    }
    // Category, names and points are copied from the type, so a later change to the type leaves
    // old records alone. Points turn into a deduction: a type worth -5 is stored as 5 and one
    // worth 3 as 0, which scoreOf() then subtracts.
    Query(*c,
          "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
          "giver_staff_id, day, minute) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)")
        .with(type.id, type.category, type.points < 0 ? -type.points : 0, type.nameEn, type.nameTh, r.studentId,
              giverStaffId, r.day, r.minute)
        .run();
  }
  tx.commit();
  return true;
}

bool PgStore::removeHabitRecord(int64_t tran, const std::string& giverStaffId) {
  Lease c(*this);
  Transaction tx(*c);
  // A record goes only if this staff member gave it and its habit id is above 0; otherwise no row
  // is deleted and the result is false.
  const bool removed = Query(*c, "DELETE FROM habit_records WHERE tran = $1 AND giver_staff_id = $2 AND habit_id > 0")
                           .with(tran, giverStaffId)
                           .changed() > 0;
  tx.commit();
  return removed;
}

std::optional<Student> PgStore::student(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE id = $1");
  q.with(id);
  if (!q.step()) return std::nullopt;
  return readStudent(q);
}

// Searches only students in classrooms where this staff member is teacher or assistant. Besides
// single columns it tries first and last name joined by a space, so a full name typed in one go is
// found too.
std::vector<Student> PgStore::searchStudents(const std::string& staffId, const std::string& text, int limit) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE classroom_id IN "
          "(SELECT id FROM classrooms WHERE teacher_id = $3 OR assistant_id = $3) AND "
          "(id ILIKE $1 ESCAPE '\\' OR first_en ILIKE $1 ESCAPE '\\' OR last_en ILIKE $1 ESCAPE '\\' OR "
          "first_th ILIKE $1 ESCAPE '\\' OR last_th ILIKE $1 ESCAPE '\\' OR nick_en ILIKE $1 ESCAPE '\\' OR "
          "nick_th ILIKE $1 ESCAPE '\\' OR (first_en || ' ' || last_en) ILIKE $1 ESCAPE '\\' OR "
          "(first_th || ' ' || last_th) ILIKE $1 ESCAPE '\\') "
          "ORDER BY classroom_id, number LIMIT $2");
  // The order follows the numbers $1, $2 and $3, not the order in which they appear in the text.
  q.with(likePattern(text), limit, staffId);
  std::vector<Student> out;
  while (q.step()) out.push_back(readStudent(q));
  return out;
}

std::vector<Student> PgStore::students(int64_t classroomId) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
          "grade, room, classroom_id FROM students WHERE classroom_id = $1 ORDER BY number");
  q.with(classroomId);
  std::vector<Student> out;
  while (q.step()) out.push_back(readStudent(q));
  return out;
}

std::optional<Staff> PgStore::staff(const std::string& id) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, title_en, first_en, last_en, title_th, first_th, last_th, position_en, "
          "position_th FROM staff WHERE id = $1");
  q.with(id);
  if (!q.step()) return std::nullopt;
  // Filled by position, so the SELECT must list its columns in the order of Staff's members.
  return Staff{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.text(8)};
}

// Lists the classrooms where the person is teacher first, then those where they assist. DESC puts
// true before false, and COALESCE is needed because a classroom without a teacher compares as
// NULL, which PostgreSQL would otherwise sort ahead of true.
std::vector<Classroom> PgStore::classroomsOf(const std::string& staffId) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
          "COALESCE(assistant_id, ''), pic_time FROM classrooms "
          "WHERE teacher_id = $1 OR assistant_id = $1 ORDER BY COALESCE(teacher_id = $1, false) DESC, id");
  q.with(staffId);
  std::vector<Classroom> out;
  while (q.step()) out.push_back(readClassroom(q));
  return out;
}

// Looks a classroom up by key alone, with no test of who teaches it; that check is left to the
// caller.
std::optional<Classroom> PgStore::classroomByKey(const std::string& key) {
  Lease c(*this);
  Query q(*c,
          "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
          "COALESCE(assistant_id, ''), pic_time FROM classrooms WHERE key = $1");
  q.with(key);
  if (!q.step()) return std::nullopt;
  return readClassroom(q);
}

// Follows the rule of advancePictureTime(): the new time is now or one above the old, whichever is
// greater.
void PgStore::advanceClassroomPictureTime(int64_t classroomId, int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "UPDATE classrooms SET pic_time = GREATEST($1, pic_time + 1) WHERE id = $2").with(now, classroomId).run();
  tx.commit();
}

// Returns entries from fromDay onwards, that day included, by student number and then day. The
// classroom is taken from the student's row, so a student who changes classroom brings earlier
// entries along.
std::vector<ClassroomDay> PgStore::classroomDays(int64_t classroomId, int fromDay) {
  Lease c(*this);
  Query q(*c,
          "SELECT d.student_id, d.day, d.time, d.status FROM classroom_days d "
          "JOIN students s ON s.id = d.student_id WHERE s.classroom_id = $1 AND d.day >= $2 "
          "ORDER BY s.number, d.day");
  q.with(classroomId, fromDay);
  std::vector<ClassroomDay> out;
  while (q.step()) out.push_back(ClassroomDay{q.text(0), q.integer(1), q.text(2), q.integer(3)});
  return out;
}

// Keeps one row per student and day: a second check-in replaces the time and status of the first.
void PgStore::setClassroomDay(const ClassroomDay& d) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c,
        "INSERT INTO classroom_days(student_id, day, time, status) VALUES ($1,$2,$3,$4) "
        "ON CONFLICT (student_id, day) DO UPDATE SET time = excluded.time, status = excluded.status")
      .with(d.studentId, d.day, d.time, d.status)
      .run();
  tx.commit();
}

// Deletes the day's entry, which the register then shows as no entry at all; clearing a day
// without one is no error.
void PgStore::clearClassroomDay(const std::string& studentId, int day) {
  Lease c(*this);
  Transaction tx(*c);
  Query(*c, "DELETE FROM classroom_days WHERE student_id = $1 AND day = $2").with(studentId, day).run();
  tx.commit();
}

}  // namespace school
