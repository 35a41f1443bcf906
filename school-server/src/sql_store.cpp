// The SQL store: every query, once for both databases, its row readers and transactions.
#include "sql_store.h"

#include <algorithm>

#include "crypto.h"
#include "dates.h"
#include "schema.h"

namespace school {
namespace {

// The connection bound to this thread by asOneTransaction, and its store.
struct Binding {
  // Compared with the store at hand by asOneTransaction and Lease, so that a request bound to one
  // store is not taken for a request of another.
  const SqlStore* store = nullptr;
  SqlConnection* connection = nullptr;
};
// One per thread, and empty while no asOneTransaction runs on it. Store methods called within a
// request find their connection here instead of being handed it.
thread_local Binding tBound;

// A statement in `?` parameters: one text for both databases, or one each where their dialects
// differ. A null text: nothing to run on that database.
struct Sql {
  // Not explicit, so that a plain literal can be passed wherever an Sql is expected.
  constexpr Sql(const char* both) : Sql(both, both) {}
  constexpr Sql(const char* sqlite, const char* postgres) : texts{sqlite, postgres} {}
  // Relies on the order of Dialect: Sqlite is 0 and Postgres is 1, as the texts are stored.
  const char* in(Dialect dialect) const { return texts[static_cast<int>(dialect)]; }
  const char* texts[2];
};

// Optional references: the empty text and the row id 0 are bound as NULL.
struct NullIfEmpty {
  // The text is referred to, not copied, so it must live until the query has bound it.
  const std::string& text;
};
// Reading queries turn such a NULL back into 0 with COALESCE, so 0 means "no account" on the C++
// side.
struct NullIfZero {
  int64_t id;
};

// One use of a prepared statement: bind, step, read; reset when done.
class Query {
 public:
  // Binds the values in turn to the parameters: texts, numbers, NullIfEmpty and NullIfZero.
  template <typename... Values>
  Query(SqlConnection& c, const Sql& sql, const Values&... values) : s_(c.prepared(sql.in(c.dialect()))) {
    // The comma fold binds from left to right, so the first value goes to parameter 1. Where a
    // statement uses ?N, the values must therefore be passed in the order of the numbers, whatever
    // order the text uses them in.
    [[maybe_unused]] int i = 0;
    (bind(++i, values), ...);
  }
  // The connection hands out the same statement object for the same text, so it has to be reset
  // before its next use. Two live queries of one text on one connection would disturb each other.
  ~Query() { s_.reset(); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool step() { return s_.step(); }
  // Every row, each read by `read`.
  template <typename Read>
  auto rows(Read read) {
    // The element type is whatever the reader returns. A reader must copy the texts it keeps,
    // because views into a row end with the next step.
    std::vector<decltype(read(*this))> out;
    while (step()) out.push_back(read(*this));
    return out;
  }
  // The first row, read by `read`.
  template <typename Read>
  auto first(Read read) -> std::optional<decltype(read(*this))> {
    // Rows after the first are left unread; the destructor's reset ends the statement.
    if (!step()) return std::nullopt;
    return read(*this);
  }
  void run() {
    // Steps to the end even when rows come back, so a SELECT run for its effect, such as a lock,
    // is carried out in full.
    while (step()) {
    }
  }
  // Runs the statement; the rows it changed.
  int changed() {
    // The count is known only once the statement has run, so it is stepped to its end first.
    run();
    return s_.changed();
  }

  // Valid only until the next step or the reset; text() gives a copy that lasts.
  std::string_view view(int col) const { return s_.text(col); }
  std::string text(int col) const { return std::string(view(col)); }
  int64_t int64(int col) const { return s_.int64(col); }
  // Narrows from 64 bits without a check, so it is for values known to be small; account ids and
  // picture times are read with int64().
  int integer(int col) const { return static_cast<int>(s_.int64(col)); }
  double real(int col) const { return s_.real(col); }
  bool flag(int col) const { return s_.flag(col); }

 private:
  void bind(int i, const std::string& v) { s_.bind(i, std::string_view(v)); }
  void bind(int i, int64_t v) { s_.bind(i, v); }
  // Without this overload an int would be ambiguous between the int64_t and the double one.
  void bind(int i, int v) { s_.bind(i, static_cast<int64_t>(v)); }
  void bind(int i, double v) { s_.bind(i, v); }
  void bind(int i, NullIfEmpty v) {
    if (v.text.empty()) {
      s_.bindNull(i);
    } else {
      bind(i, v.text);
    }
  }
  void bind(int i, NullIfZero v) {
    if (v.id == 0) {
      s_.bindNull(i);
    } else {
      bind(i, v.id);
    }
  }
  SqlStatement& s_;
};

// Runs the statement where the database has a text for it.
template <typename... Values>
void run(SqlConnection& c, const Sql& sql, const Values&... values) {
  // A null text is skipped, which lets callers write a step that only one database needs, such as
  // PostgreSQL's row and advisory locks.
  if (sql.in(c.dialect())) Query(c, sql, values...).run();
}

// A store method's writes, rolled back when left by an exception or without commit(). Inside a
// request's transaction the first one begins its writing (committed at the request's end) and
// later ones are savepoints; outside one, a transaction of its own.
class Transaction {
 public:
  // What kind of part this is gets fixed at the start. In a request the first Transaction finds
  // writing() false and begins the writing; the next finds it true and becomes a savepoint, which
  // can be undone without losing the first one's writes.
  explicit Transaction(SqlConnection& c) : c_(c), savepoint_(c.writing()) {
    if (savepoint_) {
      c_.exec("SAVEPOINT part");
    } else {
      c_.beginWrite();
    }
  }
  ~Transaction() {
    // A committed part has nothing left to undo. Errors below are swallowed because this may run
    // while another exception is on its way, and a second one leaving a destructor would end the
    // program.
    if (done_) return;
    try {
      if (savepoint_) {
        // Rolling back to a savepoint keeps the savepoint itself open, so it is released as well;
        // otherwise it would stay on the connection until the transaction ends.
        c_.exec("ROLLBACK TO SAVEPOINT part; RELEASE SAVEPOINT part");
      } else {
        c_.rollback();
      }
    } catch (...) {
    }
  }
  void commit() {
    if (savepoint_) {
      c_.exec("RELEASE SAVEPOINT part");
    } else if (tBound.connection != &c_) {
      // Reached only when the connection is not bound to this thread's request. On a bound one
      // nothing is sent here: the writing stays open and asOneTransaction commits it with the
      // rest.
      c_.commit();
    }
    done_ = true;
  }

 private:
  SqlConnection& c_;
  bool savepoint_;
  bool done_ = false;
};

// One statement as a store method's own writes.
template <typename... Values>
void runWrite(SqlConnection& c, const Sql& sql, const Values&... values) {
  // For methods whose whole effect is one statement; an exception from it leaves tx uncommitted,
  // and so undone.
  Transaction tx(c);
  run(c, sql, values...);
  tx.commit();
}

// Reads columns 0 to 9 by position, so each SELECT that uses it must list them in this order.
// Further columns may follow, as the main device does in linkedCards.
Card readCard(const Query& q) {
  return Card{q.text(0), q.integer(1), q.text(2), q.text(3), q.text(4),
              q.text(5), q.text(6),    q.real(7), q.text(8), q.text(9)};
}

// Takes 17 columns, 0 to 16, by position. identity() puts the account's columns first in its join
// so that this reader fits there too.
Account readAccount(const Query& q) {
  return Account{q.int64(0), q.text(1),  q.text(2),   q.text(3),   q.text(4),  q.text(5),
                 q.text(6),  q.text(7),  q.text(8),   q.text(9),   q.text(10), q.text(11),
                 q.text(12), q.text(13), q.int64(14), q.int64(15), q.text(16)};
}

// Teachers search by the nicknames; no reader shows them.
Student readStudent(const Query& q) {
  return Student{q.text(0), q.integer(1), q.text(2), q.text(3), q.text(4),    q.text(5),     q.text(6),
                 q.text(7), {},           {},        q.text(8), q.integer(9), q.integer(10), q.int64(11)};
}

// Expects the teacher and assistant with NULL already turned into an empty text, as the queries
// that use it do.
Classroom readClassroom(const Query& q) {
  return Classroom{q.int64(0),   q.text(1),    q.text(2), q.text(3), q.text(4),
                   q.integer(5), q.integer(6), q.text(7), q.text(8), q.int64(9)};
}

// Columns 10 and 11 are the student's first names. The insert in addHabitRecords returns two empty
// texts in their place, so that its rows have the same shape.
HabitRecord readHabit(const Query& q) {
  return HabitRecord{q.int64(0), q.integer(1), q.integer(2), q.integer(3), q.text(4),  q.text(5),
                     q.text(6),  q.text(7),    q.integer(8), q.integer(9), q.text(10), q.text(11)};
}

HabitType readHabitType(const Query& q) {
  return HabitType{q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.integer(5)};
}

SocialIdentity readSocialIdentity(const Query& q) {
  return SocialIdentity{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.int64(5)};
}

// Escapes LIKE wildcards so that a search text matches only itself.
std::string likePattern(const std::string& text) {
  // The text "5%_a" becomes "%5\%\_a%", which finds it anywhere in a column. It works only with
  // ESCAPE '\' in the statement. An empty text gives "%%", which matches every text that is not
  // NULL.
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

// SQLite numbers the links itself; PostgreSQL's sequence numbers them across processes.
constexpr Sql kInsertLink{
    "INSERT INTO card_links(card_id, account_id, main_device, seq) "
    "VALUES (?, ?, ?, (SELECT COALESCE(MAX(seq), 0) + 1 FROM card_links))",
    "INSERT INTO card_links(card_id, account_id, main_device) VALUES (?, ?, ?)"};

// Used by the import: a second row for the same student and day replaces both time and status, so
// the last one in the data counts.
constexpr const char* kSetClassroomDay =
    "INSERT INTO classroom_days(student_id, day, time, status) VALUES (?,?,?,?) "
    "ON CONFLICT (student_id, day) DO UPDATE SET time = excluded.time, status = excluded.status";
// A teacher's edit: a day already recorded keeps its check-in time.
constexpr const char* kSetClassroomStatus =
    "INSERT INTO classroom_days(student_id, day, time, status) VALUES (?,?,?,?) "
    "ON CONFLICT (student_id, day) DO UPDATE SET status = excluded.status";

}  // namespace

// The connection of this thread's request when one is bound, else one from the pool.
class SqlStore::Lease {
 public:
  // Inside a request the bound connection is used again, so that a method sees what earlier ones
  // in the request have written, and so that a thread does not wait for a second connection while
  // it holds one.
  explicit Lease(SqlStore& store)
      : store_(store), bound_(tBound.store == &store), c_(bound_ ? tBound.connection : store.acquire()) {}
  ~Lease() {
    // A bound connection belongs to asOneTransaction, which gives it back itself; releasing it
    // here would hand it to another thread in the middle of the request.
    if (!bound_) store_.release(c_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  SqlConnection& operator*() { return *c_; }

 private:
  SqlStore& store_;
  // Declared before c_ because the initializer of c_ reads it, and members are initialized in the
  // order of declaration.
  bool bound_;
  SqlConnection* c_;
};

// The first connection brings the schema up to date before any other is opened, so the rest start
// on the migrated one. One connection is opened even when `connections` is below 1.
SqlStore::SqlStore(const SqlConnector& connect, int connections) {
  auto first = connect();
  applyMigrations(*first);
  all_.push_back(std::move(first));
  for (int i = 1; i < connections; ++i) all_.push_back(connect());
  // all_ owns the connections for the life of the store; free_ only lists those nobody is using at
  // the moment.
  for (auto& c : all_) free_.push_back(c.get());
}

SqlStore::~SqlStore() = default;

SqlConnection* SqlStore::acquire() {
  SqlConnection* c = nullptr;
  {
    std::unique_lock lock(mutex_);
    // Waits without a time limit until a connection is given back. The condition is tested again
    // after each wake-up, as another thread may have been quicker.
    available_.wait(lock, [&] { return !free_.empty(); });
    c = free_.back();
    free_.pop_back();
  }
  // Done after the lock is left, so that reopening a broken connection does not hold up threads
  // that take or return others.
  c->heal();
  return c;
}

void SqlStore::release(SqlConnection* connection) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(connection);
  }
  // Notified after the lock is left, so the woken thread can take the mutex at once.
  available_.notify_one();
}

void SqlStore::asOneTransaction(const std::function<void()>& work) {
  // A call within a request of the same store joins it: no commit here, and an exception passes
  // through to the outer call, which rolls everything back.
  if (tBound.store == this) {
    work();
    return;
  }
  Lease lease(*this);
  SqlConnection& c = *lease;
  // The lease above was taken before this binding, so it counts as borrowed from the pool and
  // returns the connection when the function ends. Leases taken by `work` find the binding and
  // leave the connection alone.
  tBound = Binding{this, &c};
  try {
    c.beginRead();
    work();
    c.commit();
  } catch (...) {
    // A failing rollback is ignored so that the caller gets the exception that caused it.
    try {
      c.rollback();
    } catch (...) {
    }
    // Cleared before the lease gives the connection back. A binding left behind would let this
    // thread go on using a connection that another one may have taken.
    tBound = Binding{};
    throw;
  }
  tBound = Binding{};
}

int SqlStore::schemaVersion() {
  Lease c(*this);
  return (*c).schemaVersion();
}

// A missing key gives no value, which callers tell apart from a stored empty text.
std::optional<std::string> SqlStore::meta(const std::string& key) {
  Lease c(*this);
  return Query(*c, "SELECT value FROM meta WHERE key = ?", key).first([](const Query& q) { return q.text(0); });
}

namespace {

// Staff who teach or assist in a classroom are teachers.
constexpr Sql kTeachersByClassrooms{
    "UPDATE staff SET role = 'teacher' WHERE id IN (SELECT teacher_id FROM classrooms WHERE teacher_id IS NOT NULL "
    "UNION SELECT assistant_id FROM classrooms WHERE assistant_id IS NOT NULL)"};

// Each entry's place in its list is stored as its position, by which menu() and tiles() order it
// again.
void insertMenus(SqlConnection& c, const std::vector<SchoolData::MenuRow>& menus) {
  for (const auto& m : menus) {
    for (size_t i = 0; i < m.codes.size(); ++i) {
      run(c, "INSERT INTO role_menus(role, position, code) VALUES (?,?,?)", m.role, static_cast<int>(i), m.codes[i]);
    }
    for (size_t i = 0; i < m.tiles.size(); ++i) {
      run(c, "INSERT INTO role_tiles(role, position, code, label_en, label_th) VALUES (?,?,?,?,?)", m.role,
          static_cast<int>(i), m.tiles[i].code, m.tiles[i].labelEn, m.tiles[i].labelTh);
    }
  }
}

bool storeEmpty(SqlConnection& c) {
  // Only accounts, cards and devices count. A store that holds just settings, staff or classes is
  // still empty in this sense and accepts an import.
  Query q(c,
          "SELECT (SELECT COUNT(*) FROM accounts) + (SELECT COUNT(*) FROM cards) + "
          "(SELECT COUNT(*) FROM devices)");
  return q.step() && q.int64(0) == 0;
}

}  // namespace

bool SqlStore::empty() {
  Lease c(*this);
  return storeEmpty(*c);
}

// Writes a whole school in one transaction, or returns false and writes nothing when there is one
// already. Rows come after the rows they name: staff before classrooms, classrooms before
// students, students before cards, accounts and devices before links, items before purchases. Keep
// that order when adding a table.
bool SqlStore::importSchool(const SchoolData& d) {
  Lease c(*this);
  Transaction tx(*c);
  // Processes seeding at once wait here for each other; the later one finds a school.
  run(*c, {nullptr, "SELECT pg_advisory_xact_lock(7236502)"});
  // Tested after the lock is held; tested before it, two processes could both find the store
  // empty. Returning here leaves tx uncommitted.
  if (!storeEmpty(*c)) return false;
  for (const auto& [key, value] : d.meta) {
    run(*c, "INSERT INTO meta(key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value", key,
        value);
  }
  for (const Staff& s : d.staff) {
    run(*c,
        "INSERT INTO staff(id, title_en, first_en, last_en, title_th, first_th, last_th, "
        "position_en, position_th) VALUES (?,?,?,?,?,?,?,?,?)",
        s.id, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.positionEn, s.positionTh);
  }
  for (const Classroom& r : d.classrooms) {
    run(*c,
        "INSERT INTO classrooms(id, key, name_en, name_th, level, grade, room, teacher_id, "
        "assistant_id, pic_time) VALUES (?,?,?,?,?,?,?,?,?,?)",
        r.id, r.key, r.nameEn, r.nameTh, r.level, r.grade, r.room, NullIfEmpty{r.teacherId}, NullIfEmpty{r.assistantId},
        r.picTime);
  }
  // The staff rows above were inserted without a role. It is derived here, once the classrooms
  // that name teachers and assistants exist.
  run(*c, kTeachersByClassrooms);
  for (const Student& s : d.students) {
    run(*c,
        "INSERT INTO students(id, number, title_en, first_en, last_en, title_th, first_th, "
        "last_th, level, grade, room, classroom_id, nick_en, nick_th) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        s.id, s.number, s.titleEn, s.firstEn, s.lastEn, s.titleTh, s.firstTh, s.lastTh, s.level, s.grade, s.room,
        s.classroomId, s.nickEn, s.nickTh);
  }
  for (const Card& k : d.cards) {
    run(*c,
        "INSERT INTO cards(id, type, name_en, name_th, value2_en, value2_th, value3, balance, "
        "student_id, staff_id) VALUES (?,?,?,?,?,?,?,?,?,?)",
        k.id, k.type, k.nameEn, k.nameTh, k.value2En, k.value2Th, k.value3, k.balance, NullIfEmpty{k.studentId},
        NullIfEmpty{k.staffId});
  }
  for (const auto& row : d.accounts) {
    const Account& a = row.account;
    // An account without a password keeps NULL salt and hash and no iterations.
    std::string salt, hash;
    int iterations = 0;
    // The hash is made from clientPasswordDigest of the password and not from the password itself,
    // so a check must start from the same digest. The iteration count is stored with the account,
    // and passwordRecord returns it with salt and hash, so that a hash is checked with the count
    // it was made with.
    if (!row.password.empty()) {
      salt = randomHex(16);
      hash = pbkdf2Hex(clientPasswordDigest(row.password), salt, kPasswordIterations);
      iterations = kPasswordIterations;
    }
    // The ids come from the data, since devices, social identities and links refer to accounts by
    // them.
    run(*c,
        "INSERT INTO accounts(id, kind, role, username, pwd_salt, pwd_hash, pwd_iter, "
        "display_name, display_msg, first_name, last_name, email, fbid, fb_token, line_uid, "
        "line_display, line_msg, following, followers, staff_id) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        a.id, a.kind, a.role, NullIfEmpty{a.username}, NullIfEmpty{salt}, NullIfEmpty{hash}, iterations, a.displayName,
        a.displayMsg, a.firstName, a.lastName, a.email, NullIfEmpty{a.fbid}, a.fbToken, a.lineUid, a.lineDisplay,
        a.lineMsg, a.following, a.followers, NullIfEmpty{a.staffId});
  }
  for (const auto& row : d.devices) {
    const DeviceFacts& f = row.facts;
    run(*c,
        "INSERT INTO devices(uid, account_id, ver, dname, dbrand, dmanu, dtype, dmodel, dsku, "
        "dcountry, dlang, phone, pf_time, pb_time, social_img) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        row.device.uid, NullIfZero{row.device.accountId}, f.ver, f.dname, f.dbrand, f.dmanu, f.dtype, f.dmodel, f.dsku,
        f.dcountry, f.dlang, f.phone, row.device.pfTime, row.device.pbTime, row.device.socialImg);
  }
  for (const SocialIdentity& s : d.socials) {
    run(*c,
        "INSERT INTO social_identities(provider, external_id, token, name, email, account_id) "
        "VALUES (?,?,?,?,?,?)",
        s.provider, s.externalId, s.token, s.name, s.email, NullIfZero{s.accountId});
  }
  // Links are numbered in the order of the data, and that is the order in which linkedCards later
  // lists an account's cards.
  for (const auto& l : d.links) run(*c, kInsertLink, l.cardId, l.accountId, NullIfEmpty{l.mainDevice});
  for (const ItemType& i : d.items) {
    run(*c, "INSERT INTO items(id, icon_id, name_en, name_th, price) VALUES (?,?,?,?,?)", i.id, i.iconId, i.nameEn,
        i.nameTh, i.price);
  }
  for (const auto& p : d.purchases) {
    run(*c, "INSERT INTO purchases(card_id, day, minute, item_id) VALUES (?,?,?,?)", p.cardId, p.day, p.minute,
        p.itemId);
  }
  for (const auto& t : d.topUps) {
    run(*c, "INSERT INTO topups(card_id, day, amount) VALUES (?,?,?)", t.cardId, t.topUp.day, t.topUp.amount);
  }
  for (const Term& t : d.terms) {
    run(*c, "INSERT INTO terms(number, year_be, first_day, last_day) VALUES (?,?,?,?)", t.number, t.yearBe, t.firstDay,
        t.lastDay);
  }
  for (const Holiday& h : d.holidays) {
    run(*c, "INSERT INTO holidays(day, name_en, name_th) VALUES (?,?,?)", h.day, h.nameEn, h.nameTh);
  }
  for (const auto& a : d.attendance) {
    // Truth values are stored as 1 and 0 here and read back in attendance() by comparing with 0.
    run(*c, "INSERT INTO attendance(card_id, day, second, category, late) VALUES (?,?,?,?,?)", a.cardId, a.record.day,
        a.record.second, a.record.category, a.record.late ? 1 : 0);
  }
  for (const HabitType& h : d.habitTypes) {
    run(*c, "INSERT INTO habit_types(id, category, code, name_en, name_th, points) VALUES (?,?,?,?,?,?)", h.id,
        h.category, h.code, h.nameEn, h.nameTh, h.points);
  }
  for (const HabitRecord& h : d.habits) {
    run(*c,
        "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
        "giver_staff_id, day, minute) VALUES (?,?,?,?,?,?,?,?,?)",
        h.habitId, h.category, h.points, h.nameEn, h.nameTh, h.studentId, NullIfEmpty{h.giverStaffId}, h.day, h.minute);
  }
  for (const ClassroomDay& r : d.classroomDays) {
    // The imported time counts too, unlike in setClassroomDay, which leaves a recorded time alone.
    run(*c, kSetClassroomDay, r.studentId, r.day, r.time, r.status);
  }
  for (const auto& k : d.codes) {
    run(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES (?,?,?,?)", k.tokenHash, k.cardId,
        k.created, k.expires);
  }
  insertMenus(*c, d.menus);
  for (size_t i = 0; i < d.listing.size(); ++i) {
    run(*c, "INSERT INTO demo_listing(position, line) VALUES (?,?)", static_cast<int>(i), d.listing[i]);
  }
  // Rows imported with their own ids: PostgreSQL's new rows continue after them.
  for (const char* sql : {"SELECT setval(pg_get_serial_sequence('accounts', 'id'), GREATEST(MAX(id), 1)) FROM accounts",
                          "SELECT setval(pg_get_serial_sequence('classrooms', 'id'), GREATEST(MAX(id), 1)) "
                          "FROM classrooms"}) {
    // With a highest id of 40 the next new row gets 41. In an empty table MAX gives NULL, which
    // GREATEST passes over in favour of 1, the lowest value the sequence accepts.
    run(*c, {nullptr, sql});
  }
  tx.commit();
  // Cleared after the commit above, so that lists this process read before the import are not
  // served afterwards.
  std::lock_guard lock(rolesMutex_);
  menus_.clear();
  tiles_.clear();
  return true;
}

std::vector<std::string> SqlStore::demoListing() {
  Lease c(*this);
  return Query(*c, "SELECT line FROM demo_listing ORDER BY position").rows([](const Query& q) { return q.text(0); });
}

std::optional<Device> SqlStore::device(const std::string& uid) {
  Lease c(*this);
  // A device without an account comes back with account id 0.
  return Query(*c, "SELECT uid, COALESCE(account_id, 0), pf_time, pb_time, social_img FROM devices WHERE uid = ?", uid)
      .first([](const Query& q) {
        return Device{q.text(0), q.int64(1), q.int64(2), q.int64(3), q.text(4)};
      });
}

// Device and account come from one joined query, so that the start of a request costs one round
// trip and both belong together. Columns 0 to 16 are the account for readAccount, 17 to 20 the
// device, and 21 tells whether the join found an account.
std::optional<std::pair<Device, std::optional<Account>>> SqlStore::identity(const std::string& uid) {
  Lease c(*this);
  Query q(*c,
          "SELECT a.id, a.kind, a.role, COALESCE(a.username, ''), a.display_name, a.display_msg, a.first_name, "
          "a.last_name, a.email, COALESCE(a.fbid, ''), a.fb_token, a.line_uid, a.line_display, a.line_msg, "
          "a.following, a.followers, COALESCE(a.staff_id, ''), d.uid, d.pf_time, d.pb_time, d.social_img, "
          "a.id IS NOT NULL FROM devices d LEFT JOIN accounts a ON a.id = d.account_id WHERE d.uid = ?",
          uid);
  if (!q.step()) return std::nullopt;
  // Without an account row the first 17 columns are filled by the join alone and must not be read
  // as an account. The device then gets account id 0, also when the account it names does not
  // exist.
  const bool hasAccount = q.flag(21);
  Device device{q.text(17), hasAccount ? q.int64(0) : 0, q.int64(18), q.int64(19), q.text(20)};
  if (!hasAccount) return std::make_pair(device, std::optional<Account>());
  return std::make_pair(device, std::optional<Account>(readAccount(q)));
}

std::optional<Account> SqlStore::account(int64_t id) {
  Lease c(*this);
  return Query(*c,
               "SELECT id, kind, role, COALESCE(username, ''), display_name, display_msg, first_name, "
               "last_name, email, COALESCE(fbid, ''), fb_token, line_uid, line_display, line_msg, "
               "following, followers, COALESCE(staff_id, '') FROM accounts WHERE id = ?",
               id)
      .first(readAccount);
}

// Makes sure the device has a row and, when facts are given, overwrites the recorded ones. With a
// null `f` the facts stay as they are.
void SqlStore::touchDevice(const std::string& uid, const DeviceFacts* f) {
  Lease c(*this);
  Transaction tx(*c);
  // A known device keeps its account, picture times and push token; only a missing row is added.
  run(*c, "INSERT INTO devices(uid) VALUES (?) ON CONFLICT (uid) DO NOTHING", uid);
  if (f) {
    run(*c,
        "UPDATE devices SET ver=?, dname=?, dbrand=?, dmanu=?, dtype=?, dmodel=?, dsku=?, "
        "dcountry=?, dlang=?, phone=? WHERE uid=?",
        f->ver, f->dname, f->dbrand, f->dmanu, f->dtype, f->dmodel, f->dsku, f->dcountry, f->dlang, f->phone, uid);
  }
  tx.commit();
}

void SqlStore::setPushToken(const std::string& uid, const std::string& token, int type) {
  Lease c(*this);
  // Updates an existing row only: for an unknown uid nothing is stored and no error is raised, so
  // touchDevice has to come first.
  runWrite(*c, "UPDATE devices SET push_token=?, push_type=? WHERE uid=?", token, type, uid);
}

void SqlStore::setSocialImage(const std::string& uid, const std::string& address) {
  Lease c(*this);
  runWrite(*c, "UPDATE devices SET social_img=? WHERE uid=?", address, uid);
}

// The picture time grows by at least 1 with each change, even within one second or when the clock
// went back. From a stored 1000, now = 1000 gives 1001, now = 990 also gives 1001, and now = 1005
// gives 1005. SQLite writes the larger of two values as MAX, PostgreSQL as GREATEST.
void SqlStore::advancePictureTime(const std::string& uid, PictureSlot slot, int64_t now) {
  static constexpr Sql kProfile{"UPDATE devices SET pf_time = MAX(?, pf_time + 1) WHERE uid=?",
                                "UPDATE devices SET pf_time = GREATEST(?, pf_time + 1) WHERE uid=?"};
  static constexpr Sql kBackground{"UPDATE devices SET pb_time = MAX(?, pb_time + 1) WHERE uid=?",
                                   "UPDATE devices SET pb_time = GREATEST(?, pb_time + 1) WHERE uid=?"};
  Lease c(*this);
  runWrite(*c, slot == PictureSlot::Profile ? kProfile : kBackground, now, uid);
}

void SqlStore::attachDevice(const std::string& uid, int64_t accountId) {
  Lease c(*this);
  runWrite(*c, "UPDATE devices SET account_id=? WHERE uid=?", accountId, uid);
}

// Ordered by uid so that the list comes out the same each time.
std::vector<std::string> SqlStore::devicesOf(int64_t accountId) {
  Lease c(*this);
  return Query(*c, "SELECT uid FROM devices WHERE account_id = ? ORDER BY uid", accountId).rows([](const Query& q) {
    return q.text(0);
  });
}

// Stores the profile and social fields of `a` and returns the id the database chose. Its id,
// username, staff id and follower counts are not written, and no password is set, so
// passwordRecord does not find such an account.
int64_t SqlStore::createAccount(const Account& a) {
  Lease c(*this);
  Transaction tx(*c);
  int64_t id = 0;
  {
    // Done before the commit: SQLite commits no statement still in progress.
    Query q(*c,
            "INSERT INTO accounts(kind, role, display_name, display_msg, first_name, last_name, email, "
            "fbid, fb_token, line_uid, line_display, line_msg) VALUES (?,?,?,?,?,?,?,?,?,?,?,?) RETURNING id",
            a.kind, a.role, a.displayName, a.displayMsg, a.firstName, a.lastName, a.email, NullIfEmpty{a.fbid},
            a.fbToken, a.lineUid, a.lineDisplay, a.lineMsg);
    // The insert runs on this first step, and the row it returns holds the new id.
    if (q.step()) id = q.int64(0);
  }
  tx.commit();
  return id;
}

// Replaces what a social sign-in may have changed. Kind, role, username and the Facebook id stay,
// so the account remains reachable the same way.
void SqlStore::updateSocialProfile(int64_t accountId, const Account& p) {
  Lease c(*this);
  runWrite(*c,
           "UPDATE accounts SET display_name=?, display_msg=?, first_name=?, last_name=?, email=?, "
           "fb_token=?, line_uid=?, line_display=?, line_msg=? WHERE id=?",
           p.displayName, p.displayMsg, p.firstName, p.lastName, p.email, p.fbToken, p.lineUid, p.lineDisplay,
           p.lineMsg, accountId);
}

std::optional<PasswordRecord> SqlStore::passwordRecord(const std::string& username) {
  Lease c(*this);
  // An account without a password gives the same empty result as an unknown username, so NULL
  // salts and hashes never reach a caller.
  return Query(*c,
               "SELECT id, pwd_salt, pwd_hash, pwd_iter FROM accounts "
               "WHERE username = ? AND pwd_hash IS NOT NULL",
               username)
      .first([](const Query& q) {
        return PasswordRecord{q.int64(0), q.text(1), q.text(2), q.integer(3)};
      });
}

std::optional<SocialIdentity> SqlStore::socialIdentity(const std::string& provider, const std::string& externalId) {
  Lease c(*this);
  return Query(*c,
               "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
               "FROM social_identities WHERE provider = ? AND external_id = ?",
               provider, externalId)
      .first(readSocialIdentity);
}

std::optional<SocialIdentity> SqlStore::socialIdentityByToken(const std::string& provider, const std::string& token) {
  Lease c(*this);
  // The provider is part of the condition, so a token of one provider does not find an identity of
  // another.
  return Query(*c,
               "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
               "FROM social_identities WHERE provider = ? AND token = ?",
               provider, token)
      .first(readSocialIdentity);
}

void SqlStore::bindSocialIdentity(const std::string& provider, const std::string& externalId, int64_t accountId) {
  Lease c(*this);
  // An identity that is not stored changes nothing and raises no error.
  runWrite(*c, "UPDATE social_identities SET account_id=? WHERE provider=? AND external_id=?", accountId, provider,
           externalId);
}

std::vector<SocialIdentity> SqlStore::socialIdentities() {
  Lease c(*this);
  // In the order they were added: SQLite's rowid, PostgreSQL's position.
  return Query(*c, {"SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
                    "FROM social_identities ORDER BY rowid",
                    "SELECT provider, external_id, token, name, email, COALESCE(account_id, 0) "
                    "FROM social_identities ORDER BY position"})
      .rows(readSocialIdentity);
}

// Signs the device out of its account and removes what was tied to the pair: its place as main
// device, its grants to move cards and, where it was the last device, a guest account.
void SqlStore::detachDevice(const std::string& uid) {
  Lease c(*this);
  Transaction tx(*c);
  int64_t accountId = 0;
  {
    // The account is read before the update clears it, because the guest clean-up below needs it.
    // PostgreSQL locks the row, so that the account cannot change between this read and the
    // update.
    Query q(*c,
            {"SELECT COALESCE(account_id, 0) FROM devices WHERE uid = ?",
             "SELECT COALESCE(account_id, 0) FROM devices WHERE uid = ? FOR UPDATE"},
            uid);
    if (q.step()) accountId = q.int64(0);
  }
  // Must come before the guest account is deleted: the NOT EXISTS below would otherwise still
  // count this device.
  run(*c, "UPDATE devices SET account_id = NULL WHERE uid = ?", uid);
  // The card stays linked to the account; only the main device is emptied.
  run(*c, "UPDATE card_links SET main_device = NULL WHERE main_device = ?", uid);
  // Open grants end here, so that whoever uses the device next cannot finish a move begun under
  // the former account.
  run(*c, "DELETE FROM replace_grants WHERE device_uid = ?", uid);
  // Zero when the device is unknown or had no account, and then there is nothing to clean up. The
  // delete itself spares other kinds of account and a guest with another device.
  if (accountId) {
    // A guest account lives only through its devices.
    run(*c,
        "DELETE FROM accounts WHERE id = ?1 AND kind = 'guest' AND "
        "NOT EXISTS (SELECT 1 FROM devices WHERE account_id = ?1)",
        accountId);
  }
  tx.commit();
}

// Lists the devices signed in to accounts that a person, a login or a card leads to. The inner
// join leaves out devices without an account.
std::vector<DeviceEntry> SqlStore::devicesReaching(DeviceOwner by, const std::string& value) {
  static constexpr const char* kSelect =
      "SELECT d.uid, a.id, a.role, COALESCE(a.username, ''), d.dbrand, d.dmanu, d.dmodel, d.ver, d.push_type "
      "FROM devices d JOIN accounts a ON a.id = d.account_id WHERE ";
  // Static because prepared() keys statements by the address of their text. A string built anew
  // for each call could land at an address already used for another text, or have the statement
  // prepared again each time.
  static const std::string kByPerson = std::string(kSelect) +
                                       "a.staff_id = ?1 OR EXISTS (SELECT 1 FROM card_links l JOIN cards c ON "
                                       "c.id = l.card_id WHERE l.account_id = a.id AND "
                                       "(c.student_id = ?1 OR c.staff_id = ?1)) ORDER BY a.id, d.uid";
  static const std::string kByLogin = std::string(kSelect) + "a.username = ? ORDER BY a.id, d.uid";
  static const std::string kByCard = std::string(kSelect) +
                                     "EXISTS (SELECT 1 FROM card_links l WHERE l.account_id = a.id AND "
                                     "l.card_id = ?) ORDER BY a.id, d.uid";
  const std::string& sql = by == DeviceOwner::Person ? kByPerson : by == DeviceOwner::Login ? kByLogin : kByCard;
  Lease c(*this);
  // The same Sql constructor serves here as for literals; the pointer stays valid because the
  // strings are static and never changed.
  return Query(*c, Sql(sql.c_str()), value).rows([](const Query& q) {
    return DeviceEntry{q.text(0), q.int64(1), q.text(2), q.text(3),   q.text(4),
                       q.text(5), q.text(6),  q.text(7), q.integer(8)};
  });
}

std::vector<std::string> SqlStore::deviceIds() {
  Lease c(*this);
  return Query(*c, "SELECT uid FROM devices ORDER BY uid").rows([](const Query& q) { return q.text(0); });
}

// Answers from the cache when the role is in it. The lock is not held while waiting for a
// connection or during the query, so two threads may both read the same menu; they then store
// equal lists.
std::vector<int> SqlStore::menu(const std::string& role) {
  {
    std::lock_guard lock(rolesMutex_);
    if (auto it = menus_.find(role); it != menus_.end()) return it->second;
  }
  Lease c(*this);
  const auto out =
      Query(*c, "SELECT code FROM role_menus WHERE role = ? ORDER BY position", role).rows([](const Query& q) {
        return q.integer(0);
      });
  // Another process may seed later: only a role's menu that exists is kept.
  if (out.empty()) return out;
  std::lock_guard lock(rolesMutex_);
  menus_[role] = out;
  return out;
}

// Works as menu() does, with a cache of its own under the same mutex; both caches are emptied
// together when menus are written.
std::vector<Tile> SqlStore::tiles(const std::string& role) {
  {
    std::lock_guard lock(rolesMutex_);
    if (auto it = tiles_.find(role); it != tiles_.end()) return it->second;
  }
  Lease c(*this);
  const auto out = Query(*c, "SELECT code, label_en, label_th FROM role_tiles WHERE role = ? ORDER BY position", role)
                       .rows([](const Query& q) {
                         return Tile{q.integer(0), q.text(1), q.text(2)};
                       });
  // As in menu(), an empty list is not remembered.
  if (out.empty()) return out;
  std::lock_guard lock(rolesMutex_);
  tiles_[role] = out;
  return out;
}

std::vector<LinkedCard> SqlStore::linkedCards(int64_t accountId) {
  Lease c(*this);
  // The order by seq is the one positionOf counts in, so an index it returns matches the place of
  // the card in this list.
  return Query(*c,
               "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
               "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, ''), "
               "COALESCE(l.main_device, '') FROM card_links l JOIN cards c ON c.id = l.card_id "
               "WHERE l.account_id = ? ORDER BY l.seq",
               accountId)
      .rows([](const Query& q) {
        return LinkedCard{readCard(q), q.text(10)};
      });
}

// Hands each linked card to `visit` without copying its texts. The views end with the next row, so
// `visit` must copy what it keeps. Within a request it must also not call this method again in the
// same language, since both would step the same statement.
void SqlStore::visitCardFaces(int64_t accountId, bool thai, const std::function<void(const CardFace&)>& visit) {
  Lease c(*this);
  // One text per language, so that each has its own prepared statement and reads only the columns
  // it shows.
  Query q(*c,
          thai ? "SELECT c.id, c.type, c.name_th, c.value2_th, c.value3, c.balance "
                 "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = ? ORDER BY l.seq"
               : "SELECT c.id, c.type, c.name_en, c.value2_en, c.value3, c.balance "
                 "FROM card_links l JOIN cards c ON c.id = l.card_id WHERE l.account_id = ? ORDER BY l.seq",
          accountId);
  while (q.step()) visit(CardFace{q.view(0), q.integer(1), q.view(2), q.view(3), q.view(4), q.real(5)});
}

std::optional<Card> SqlStore::card(const std::string& id) {
  Lease c(*this);
  return Query(*c,
               "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
               "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, '') FROM cards c WHERE c.id = ?",
               id)
      .first(readCard);
}

std::optional<Card> SqlStore::studentCard(const std::string& studentId) {
  Lease c(*this);
  // Where a student has several cards, the one with the lowest id stands for the student, as in
  // kQueueStudentPush, roll() and putGuardian.
  return Query(*c,
               "SELECT c.id, c.type, c.name_en, c.name_th, c.value2_en, c.value2_th, c.value3, "
               "c.balance, COALESCE(c.student_id, ''), COALESCE(c.staff_id, '') FROM cards c "
               "WHERE c.student_id = ? ORDER BY c.id",
               studentId)
      .first(readCard);
}

void SqlStore::addLinkCode(const std::string& tokenHash, const std::string& cardId, int64_t created, int64_t expires) {
  Lease c(*this);
  // Only the hash of the code is stored, so the table alone does not give a code that can be
  // scanned.
  runWrite(*c, "INSERT INTO link_codes(token_hash, card_id, created, expires) VALUES (?,?,?,?)", tokenHash, cardId,
           created, expires);
}

namespace {

// Holds the card's row until the transaction ends: every change of its link waits in turn.
void lockCard(SqlConnection& c, const std::string& cardId) {
  // The lock is on the card because a card that is not linked yet has no link row to lock. SQLite
  // needs no statement here, as its writers already take turns.
  run(c, {nullptr, "SELECT 1 FROM cards WHERE id = ? FOR UPDATE"}, cardId);
}

int positionOf(SqlConnection& c, int64_t accountId, const std::string& cardId) {
  // Counts the account's links made before the card's own, so the result starts at 0: with seq
  // values 3, 7 and 9 the card at 7 has position 1. For a card without a link the comparison is
  // with NULL and the count 0, so callers ask while the link exists.
  return Query(c,
               "SELECT COUNT(*) FROM card_links WHERE account_id = ? AND "
               "seq < (SELECT seq FROM card_links WHERE card_id = ?)",
               accountId, cardId)
      .first([](const Query& q) { return q.integer(0); })
      .value_or(0);
}

// Uses a linking code up; false when it already was.
bool markCodeUsed(SqlConnection& c, const std::string& tokenHash, const std::string& uid, int64_t now) {
  // Test and change are one statement: of two attempts on the same code only one changes a row.
  return Query(c, "UPDATE link_codes SET used_at = ?, used_by = ? WHERE token_hash = ? AND used_at IS NULL", now, uid,
               tokenHash)
             .changed() > 0;
}

// Removes any link the card has, whoever holds it, so that a card has at most one. The new link is
// numbered last, which puts the card at the end of the account's list, with `uid` as its main
// device.
void linkCard(SqlConnection& c, const std::string& cardId, int64_t accountId, const std::string& uid) {
  run(c, "DELETE FROM card_links WHERE card_id = ?", cardId);
  run(c, kInsertLink, cardId, accountId, uid);
}

}  // namespace

// Looks the code up, locks the card, then decides. A free card is linked at once. A card held by
// another account gives only a grant, valid until grantUntil, which moveMainLink can use after the
// user has agreed. The refusals return before anything is written.
RedeemResult SqlStore::redeemLinkCode(const std::string& tokenHash, const std::string& uid, int64_t accountId,
                                      int64_t now, int64_t grantUntil) {
  Lease c(*this);
  Transaction tx(*c);
  RedeemResult result;
  int64_t expires = 0;
  bool used = false;
  {
    // PostgreSQL holds the code's row until commit: a second redeemer waits, then sees it used.
    Query q(*c,
            {"SELECT card_id, expires, used_at IS NOT NULL FROM link_codes WHERE token_hash = ?",
             "SELECT card_id, expires, used_at IS NOT NULL FROM link_codes WHERE token_hash = ? FOR UPDATE"},
            tokenHash);
    // An unknown code returns the result as it was constructed.
    if (!q.step()) return result;
    result.cardId = q.text(0);
    expires = q.int64(1);
    used = q.flag(2);
  }
  // Locked before the owner is read, so that the link cannot change between this check and the
  // write. The code's row is locked first, and only then is the card known.
  lockCard(*c, result.cardId);
  const int64_t owner = Query(*c, "SELECT account_id FROM card_links WHERE card_id = ?", result.cardId)
                            .first([](const Query& q) { return q.int64(0); })
                            .value_or(0);
  // Tested before the code's state: scanning a code for a card the account already has succeeds in
  // the same way when the code is used or expired.
  if (owner == accountId) {
    result.outcome = RedeemOutcome::AlreadyLinked;
    return result;
  }
  // A used code is answered like an unknown one, so the reply does not tell that it once existed.
  if (used) {
    result.outcome = RedeemOutcome::Unknown;
    return result;
  }
  // The expiry second itself is too late: with expires = 1000 the code works at 999 and not at
  // 1000.
  if (now >= expires) {
    result.outcome = RedeemOutcome::Expired;
    return result;
  }
  if (owner != 0) {
    // The code stays unused until the move is made: a declined move leaves it for another scan.
    run(*c,
        "INSERT INTO replace_grants(device_uid, card_id, expires, token_hash) VALUES (?,?,?,?) "
        "ON CONFLICT (device_uid, card_id) DO UPDATE SET expires = excluded.expires, token_hash = excluded.token_hash",
        uid, result.cardId, grantUntil, tokenHash);
    result.outcome = RedeemOutcome::MainElsewhere;
  } else {
    // The result needs no check, as the code was read as unused in this same transaction, where no
    // other writer can change it.
    markCodeUsed(*c, tokenHash, uid, now);
    linkCard(*c, result.cardId, accountId, uid);
    // Asked after the link is written, because positionOf needs the card's own seq.
    result.index = positionOf(*c, accountId, result.cardId);
    result.outcome = RedeemOutcome::Linked;
  }
  tx.commit();
  return result;
}

// Carries out a move that redeemLinkCode allowed with a grant and returns the card's place in the
// new list. No value means that the device has no live grant for the card or that its code was
// used elsewhere in the meantime.
std::optional<int> SqlStore::moveMainLink(const std::string& uid, int64_t accountId, const std::string& cardId,
                                          int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  lockCard(*c, cardId);
  // Read before the delete below takes the row away. No value means no live grant, while an empty
  // text means a grant that names no code.
  const std::optional<std::string> token =
      Query(*c,
            "SELECT COALESCE(token_hash, '') FROM replace_grants WHERE device_uid = ? AND card_id = ? AND expires > ?",
            uid, cardId, now)
          .first([](const Query& q) { return q.text(0); });
  if (!token) return std::nullopt;
  // Taking the grant is the check: of two requests with one grant, one deletes it.
  if (Query(*c, "DELETE FROM replace_grants WHERE device_uid = ? AND card_id = ? AND expires > ?", uid, cardId, now)
          .changed() == 0) {
    return std::nullopt;
  }
  // The code is used up by the move; one already used by another device's move grants nothing.
  // A grant from before grants named their code had its code used at the scan.
  if (!token->empty() && !markCodeUsed(*c, *token, uid, now)) return std::nullopt;
  // Takes the link from the account that held it and gives it to this one, with this device as the
  // main one.
  linkCard(*c, cardId, accountId, uid);
  const int index = positionOf(*c, accountId, cardId);
  tx.commit();
  return index;
}

// Returns the place the card had in the account's list, or nothing when the account does not hold
// the card.
std::optional<int> SqlStore::unlinkCard(int64_t accountId, const std::string& cardId) {
  Lease c(*this);
  Transaction tx(*c);
  lockCard(*c, cardId);
  // Compares the account as well, so that one account cannot remove a card linked to another.
  if (!Query(*c, "SELECT 1 FROM card_links WHERE card_id = ? AND account_id = ?", cardId, accountId).step()) {
    return std::nullopt;
  }
  // Counted before the delete, since afterwards the card has no seq to count from.
  const int index = positionOf(*c, accountId, cardId);
  run(*c, "DELETE FROM card_links WHERE card_id = ?", cardId);
  tx.commit();
  return index;
}

std::vector<Purchase> SqlStore::purchases(const std::string& cardId) {
  Lease c(*this);
  // Name, icon and price are read from the item as it is now and are not stored with the purchase,
  // so a change to an item also shows in past purchases. Purchases of the same minute keep the
  // order in which they were recorded.
  return Query(*c,
               "SELECT p.day, p.minute, i.icon_id, i.name_en, i.name_th, i.price FROM purchases p "
               "JOIN items i ON i.id = p.item_id WHERE p.card_id = ? ORDER BY p.day, p.minute, p.id",
               cardId)
      .rows([](const Query& q) {
        return Purchase{q.integer(0), q.integer(1), q.integer(2), q.text(3), q.text(4), q.real(5)};
      });
}

std::vector<TopUp> SqlStore::topUps(const std::string& cardId) {
  Lease c(*this);
  // Top-ups have no time within the day, so the id gives their order there.
  return Query(*c, "SELECT day, amount FROM topups WHERE card_id = ? ORDER BY day, id", cardId)
      .rows([](const Query& q) {
        return TopUp{q.integer(0), q.real(1)};
      });
}

std::vector<Holiday> SqlStore::holidays() {
  Lease c(*this);
  return Query(*c, "SELECT day, name_en, name_th FROM holidays ORDER BY day").rows([](const Query& q) {
    return Holiday{q.integer(0), q.text(1), q.text(2)};
  });
}

std::vector<Term> SqlStore::terms() {
  Lease c(*this);
  return Query(*c, "SELECT number, year_be, first_day, last_day FROM terms ORDER BY first_day")
      .rows([](const Query& q) {
        return Term{q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
      });
}

// Adds an attendance row of category 0 and returns false, writing nothing, for an unknown card. A
// card read several times a day gets several rows; arrivals() picks the earliest.
bool SqlStore::recordArrival(const std::string& cardId, int day, int second, bool late) {
  Lease c(*this);
  Transaction tx(*c);
  if (!Query(*c, "SELECT 1 FROM cards WHERE id = ?", cardId).step()) return false;
  // The card and day are not required to be new: no conflict clause merges repeated readings.
  run(*c, "INSERT INTO attendance(card_id, day, second, category, late) VALUES (?,?,?,0,?)", cardId, day, second,
      late ? 1 : 0);
  tx.commit();
  return true;
}

std::vector<AttendanceRecord> SqlStore::attendance(const std::string& cardId) {
  Lease c(*this);
  return Query(*c, "SELECT day, second, category, late FROM attendance WHERE card_id = ? ORDER BY day, second, id",
               cardId)
      .rows([](const Query& q) {
        return AttendanceRecord{q.integer(0), q.integer(1), q.integer(2), q.integer(3) != 0};
      });
}

// One entry per card with its earliest second among categories 0 and 1. The name comes from the
// student, else from the staff member, else it is empty. The MIN around the names only satisfies
// the grouping, as a card has at most one holder of each sort.
std::vector<Arrival> SqlStore::arrivals(int day) {
  Lease c(*this);
  // Ties in card id order by bytes, as SQLite compares text.
  return Query(*c,
               {"SELECT a.card_id, MIN(a.second), COALESCE(MIN(s.first_en), MIN(f.first_en), ''), "
                "COALESCE(MIN(s.first_th), MIN(f.first_th), '') FROM attendance a JOIN cards c ON c.id = a.card_id "
                "LEFT JOIN students s ON s.id = c.student_id LEFT JOIN staff f ON f.id = c.staff_id "
                "WHERE a.day = ? AND a.category IN (0, 1) GROUP BY a.card_id ORDER BY 2, 1",
                "SELECT a.card_id, MIN(a.second), COALESCE(MIN(s.first_en), MIN(f.first_en), ''), "
                "COALESCE(MIN(s.first_th), MIN(f.first_th), '') FROM attendance a JOIN cards c ON c.id = a.card_id "
                "LEFT JOIN students s ON s.id = c.student_id LEFT JOIN staff f ON f.id = c.staff_id "
                "WHERE a.day = ? AND a.category IN (0, 1) GROUP BY a.card_id ORDER BY 2, a.card_id COLLATE \"C\""},
               day)
      .rows([](const Query& q) {
        return Arrival{q.text(0), q.integer(1), q.text(2), q.text(3)};
      });
}

std::vector<HabitType> SqlStore::searchHabits(const std::string& text, int category) {
  Lease c(*this);
  // Category 0 searches in all categories. The text may occur anywhere in either name or in the
  // code, and at most 100 types come back, so a short text may not show all matches.
  return Query(*c,
               "SELECT id, category, code, name_en, name_th, points FROM habit_types "
               "WHERE (?1 = 0 OR category = ?1) AND (name_en LIKE ?2 ESCAPE '\\' OR "
               "name_th LIKE ?2 ESCAPE '\\' OR code LIKE ?2 ESCAPE '\\') ORDER BY category, id LIMIT 100",
               category, likePattern(text))
      .rows(readHabitType);
}

// Records with their student's first name, as readHabit reads them.
#define KELO_HABIT_ROWS                                                                                  \
  "SELECT h.tran, h.habit_id, h.category, h.points, h.name_en, h.name_th, h.student_id, "                \
  "COALESCE(h.giver_staff_id, ''), h.day, h.minute, COALESCE(s.first_en, ''), COALESCE(s.first_th, '') " \
  "FROM habit_records h LEFT JOIN students s ON s.id = h.student_id "

std::vector<HabitRecord> SqlStore::habitsReceived(const std::string& studentId) {
  Lease c(*this);
  // The record number settles the order of records given in the same minute.
  return Query(*c, KELO_HABIT_ROWS "WHERE h.student_id = ? ORDER BY h.day, h.minute, h.tran", studentId)
      .rows(readHabit);
}

// Newest first: the giver looks for what was just given.
std::vector<HabitRecord> SqlStore::habitsGiven(const std::string& staffId) {
  Lease c(*this);
  return Query(*c, KELO_HABIT_ROWS "WHERE h.giver_staff_id = ? ORDER BY h.day DESC, h.minute DESC, h.tran DESC",
               staffId)
      .rows(readHabit);
}
#undef KELO_HABIT_ROWS

std::optional<HabitType> SqlStore::habitType(int id) {
  Lease c(*this);
  return Query(*c, "SELECT id, category, code, name_en, name_th, points FROM habit_types WHERE id = ?", id)
      .first(readHabitType);
}

// The notice for the devices that follow the student's card (the first by id).
constexpr const char* kQueueStudentPush =
    "INSERT INTO push_outbox(uid, kind, card_id, title, body, screen, created, due) "
    "SELECT d.uid, ?2, l.card_id, CASE WHEN d.dlang = 'th' THEN ?5 ELSE ?3 END, "
    "CASE WHEN d.dlang = 'th' THEN ?6 ELSE ?4 END, ?7, ?8, ?8 "
    "FROM card_links l JOIN devices d ON d.account_id = l.account_id "
    "WHERE l.card_id = (SELECT id FROM cards WHERE student_id = ?1 ORDER BY id LIMIT 1) "
    "AND d.push_token LIKE '{%' ORDER BY d.uid";

// Writes all records or none. An unknown habit or student ends it without a value, and the records
// and notices already written in this call are rolled back with the transaction. The result has
// the records in the order they were passed.
std::optional<std::vector<HabitRecord>> SqlStore::addHabitRecords(
    const std::vector<NewHabitRecord>& records,
    const std::function<std::optional<PushNotice>(size_t i, const HabitRecord& record)>& notice, int64_t now) {
  Lease c(*this);
  Transaction tx(*c);
  std::vector<HabitRecord> added;
  // Each record is checked and written by one statement: it inserts nothing when the habit or
  // the student is unknown.
  for (const NewHabitRecord& r : records) {
    // The type's names and category are copied into the record, so later changes to the type leave
    // it alone. Points hold what is taken off, as a positive number: a type of -5 is recorded as
    // 5, one of +3 as 0.
    auto rows = Query(*c,
                      "INSERT INTO habit_records(habit_id, category, points, name_en, name_th, student_id, "
                      "giver_staff_id, day, minute) SELECT t.id, t.category, CASE WHEN t.points < 0 THEN "
                      "-t.points ELSE 0 END, t.name_en, t.name_th, s.id, ?3, CAST(?4 AS INTEGER), "
                      "CAST(?5 AS INTEGER) FROM habit_types t JOIN students s ON s.id = ?2 WHERE t.id = ?1 "
                      "RETURNING tran, habit_id, category, points, name_en, name_th, student_id, "
                      "giver_staff_id, day, minute, '', ''",
                      r.habitId, r.studentId, r.giverStaffId, r.day, r.minute)
                    .rows(readHabit);
    if (rows.size() != 1) return std::nullopt;
    // The number of records added so far is the index of this one in `records`. The callback sees
    // the record as stored and may give no notice, and then nothing is queued.
    if (const auto n = notice(added.size(), rows.front())) {
      // Queued within the same transaction, so no device hears of a record that was rolled back.
      run(*c, kQueueStudentPush, r.studentId, n->kind, n->titleEn, n->bodyEn, n->titleTh, n->bodyTh, n->screen, now);
    }
    // Moved only now, because the notice above still read the row.
    added.push_back(std::move(rows.front()));
  }
  tx.commit();
  return added;
}

bool SqlStore::removeHabitRecord(int64_t tran, const std::string& giverStaffId) {
  Lease c(*this);
  Transaction tx(*c);
  // The giver is part of the condition, so staff can remove only records they gave. Records whose
  // habit id is 0 or below are never removed here.
  const bool removed =
      Query(*c, "DELETE FROM habit_records WHERE tran = ? AND giver_staff_id = ? AND habit_id > 0", tran, giverStaffId)
          .changed() > 0;
  tx.commit();
  return removed;
}

std::optional<Student> SqlStore::student(const std::string& id) {
  Lease c(*this);
  return Query(*c,
               "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
               "grade, room, classroom_id FROM students WHERE id = ?",
               id)
      .first(readStudent);
}

std::vector<Student> SqlStore::searchStudents(const std::string& staffId, const std::string& text, int limit) {
  Lease c(*this);
  // Only students of classrooms where the staff member teaches or assists are searched. The joined
  // names let a text with a space match across first and last name. The pattern is ?1, the limit
  // ?2 and the staff id ?3, so the values are passed in that order.
  return Query(*c,
               "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
               "grade, room, classroom_id FROM students WHERE classroom_id IN "
               "(SELECT id FROM classrooms WHERE teacher_id = ?3 OR assistant_id = ?3) AND "
               "(id LIKE ?1 ESCAPE '\\' OR first_en LIKE ?1 ESCAPE '\\' OR last_en LIKE ?1 ESCAPE '\\' OR "
               "first_th LIKE ?1 ESCAPE '\\' OR last_th LIKE ?1 ESCAPE '\\' OR nick_en LIKE ?1 ESCAPE '\\' OR "
               "nick_th LIKE ?1 ESCAPE '\\' OR (first_en || ' ' || last_en) LIKE ?1 ESCAPE '\\' OR "
               "(first_th || ' ' || last_th) LIKE ?1 ESCAPE '\\') "
               "ORDER BY classroom_id, number LIMIT ?2",
               likePattern(text), limit, staffId)
      .rows(readStudent);
}

std::vector<Student> SqlStore::students(int64_t classroomId) {
  Lease c(*this);
  return Query(*c,
               "SELECT id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, "
               "grade, room, classroom_id FROM students WHERE classroom_id = ? ORDER BY number",
               classroomId)
      .rows(readStudent);
}

std::optional<Staff> SqlStore::staff(const std::string& id) {
  Lease c(*this);
  return Query(*c,
               "SELECT id, title_en, first_en, last_en, title_th, first_th, last_th, position_en, "
               "position_th FROM staff WHERE id = ?",
               id)
      .first([](const Query& q) {
        return Staff{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.text(8)};
      });
}

std::vector<Classroom> SqlStore::classroomsOf(const std::string& staffId) {
  Lease c(*this);
  // Classrooms the person teaches come before those where the person assists. COALESCE is needed
  // because comparing a NULL teacher gives NULL, which PostgreSQL would sort first in descending
  // order.
  return Query(*c,
               "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
               "COALESCE(assistant_id, ''), pic_time FROM classrooms "
               "WHERE teacher_id = ?1 OR assistant_id = ?1 ORDER BY COALESCE(teacher_id = ?1, false) DESC, id",
               staffId)
      .rows(readClassroom);
}

std::optional<Classroom> SqlStore::classroomByKey(const std::string& key) {
  Lease c(*this);
  return Query(*c,
               "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
               "COALESCE(assistant_id, ''), pic_time FROM classrooms WHERE key = ?",
               key)
      .first(readClassroom);
}

std::optional<Classroom> SqlStore::classroomAt(const std::string& level, int grade, int room) {
  Lease c(*this);
  // Should several classrooms share level, grade and room, the one with the lowest id is taken.
  return Query(*c,
               "SELECT id, key, name_en, name_th, level, grade, room, COALESCE(teacher_id, ''), "
               "COALESCE(assistant_id, ''), pic_time FROM classrooms WHERE level = ? AND grade = ? AND room = ? "
               "ORDER BY id",
               level, grade, room)
      .first(readClassroom);
}

void SqlStore::advanceClassroomPictureTime(int64_t classroomId, int64_t now) {
  Lease c(*this);
  // Keeps the same rule as advancePictureTime: each new picture gets a later time than the one
  // before.
  runWrite(*c,
           {"UPDATE classrooms SET pic_time = MAX(?, pic_time + 1) WHERE id = ?",
            "UPDATE classrooms SET pic_time = GREATEST(?, pic_time + 1) WHERE id = ?"},
           now, classroomId);
}

std::vector<ClassroomDay> SqlStore::classroomDays(int64_t classroomId, int fromDay) {
  Lease c(*this);
  // Days are found through the classroom the student is in now, so a student who changes class
  // brings the earlier days along. fromDay itself is included.
  return Query(*c,
               "SELECT d.student_id, d.day, d.time, d.status FROM classroom_days d "
               "JOIN students s ON s.id = d.student_id WHERE s.classroom_id = ? AND d.day >= ? "
               "ORDER BY s.number, d.day",
               classroomId, fromDay)
      .rows([](const Query& q) {
        return ClassroomDay{q.text(0), q.integer(1), q.text(2), q.integer(3)};
      });
}

void SqlStore::setClassroomDay(const ClassroomDay& d) {
  Lease c(*this);
  // The given time is used only when the day has no row yet; otherwise just the status changes.
  runWrite(*c, kSetClassroomStatus, d.studentId, d.day, d.time, d.status);
}

void SqlStore::clearClassroomDay(const std::string& studentId, int day) {
  Lease c(*this);
  runWrite(*c, "DELETE FROM classroom_days WHERE student_id = ? AND day = ?", studentId, day);
}

// Gathers classes, staff, students, guardians, terms, holidays and habit types with several
// queries. Most lists are sorted here and not in SQL, so that the order does not depend on how a
// database collates text. Call it within asOneTransaction where the lists must fit together.
Roll SqlStore::roll() {
  Lease c(*this);
  Roll r;
  // Filled from the classrooms first and used below, so the staff and student queries must come
  // after that block.
  std::map<int64_t, std::string> codes;
  std::map<std::string, std::vector<std::string>> teaches, assists;
  {
    Query q(*c, "SELECT id, level, grade, room, name_en, name_th, teacher_id, assistant_id FROM classrooms");
    std::vector<std::pair<ClassCode, RollClass>> classes;
    while (q.step()) {
      const ClassCode code{q.text(1), q.integer(2), q.integer(3)};
      codes[q.int64(0)] = code.text();
      if (!q.view(6).empty()) teaches[q.text(6)].push_back(code.text());
      if (!q.view(7).empty()) assists[q.text(7)].push_back(code.text());
      classes.push_back({code, RollClass{code.text(), q.text(4), q.text(5)}});
    }
    std::sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) {
      // Compares grade and room as numbers, so room 2 comes before room 10, which a comparison of
      // the codes as text would reverse.
      return std::tuple(a.first.key()[0], a.first.grade, a.first.room) <
             std::tuple(b.first.key()[0], b.first.grade, b.first.room);
    });
    // The parsed code served only for sorting; just the class itself is moved into the result.
    for (auto& [code, room] : classes) r.classes.push_back(std::move(room));
  }
  r.staff = Query(*c,
                  "SELECT id, title_en, first_en, last_en, title_th, first_th, last_th, position_en, position_th, "
                  "role FROM staff")
                .rows([&](const Query& q) {
                  // Looking up a person without classes adds an empty list to the maps, which is
                  // the wanted value here.
                  RollStaff s{Staff{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6),
                                    q.text(7), q.text(8)},
                              q.text(9), teaches[q.text(0)], assists[q.text(0)]};
                  std::sort(s.teaches.begin(), s.teaches.end());
                  std::sort(s.assists.begin(), s.assists.end());
                  return s;
                });
  r.students = Query(*c,
                     "SELECT s.id, s.number, s.title_en, s.first_en, s.last_en, s.title_th, s.first_th, s.last_th, "
                     "s.nick_en, s.nick_th, s.level, s.grade, s.room, s.classroom_id, "
                     "COALESCE((SELECT MIN(k.id) FROM cards k WHERE k.student_id = s.id), '') FROM students s")
                   .rows([&](const Query& q) {
                     // A classroom id without a class gives an empty code. The last column is the
                     // student's lowest card id, or empty without a card.
                     return RollStudent{Student{q.text(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.text(5),
                                                q.text(6), q.text(7), q.text(8), q.text(9), q.text(10), q.integer(11),
                                                q.integer(12), q.int64(13)},
                                        codes[q.int64(13)], q.text(14)};
                   });
  // Only parents who sign in with a password are listed. The secret is left empty; the result
  // tells just whether a hash exists. The rows are collected before the loop below runs its own
  // queries.
  const auto guardians = Query(*c,
                               "SELECT id, username, display_name, pwd_hash IS NOT NULL FROM accounts "
                               "WHERE kind = 'password' AND role = 'parent' AND username IS NOT NULL")
                             .rows([](const Query& q) {
                               return std::pair(q.int64(0), RollGuardian{q.text(1), q.text(2), "", q.flag(3), {}});
                             });
  // Taken by copy, so that the guardian can be filled and then moved into the result.
  for (auto [account, g] : guardians) {
    g.students = Query(*c,
                       "SELECT k.student_id FROM card_links l JOIN cards k ON k.id = l.card_id "
                       "WHERE l.account_id = ? AND k.student_id IS NOT NULL",
                       account)
                     .rows([](const Query& q) { return q.text(0); });
    // putGuardian searches this list by halving and needs it sorted in just this way.
    std::sort(g.students.begin(), g.students.end());
    r.guardians.push_back(std::move(g));
  }
  r.terms = Query(*c, "SELECT number, year_be, first_day, last_day FROM terms").rows([](const Query& q) {
    return Term{q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
  });
  r.holidays = Query(*c, "SELECT day, name_en, name_th FROM holidays ORDER BY day").rows([](const Query& q) {
    return Holiday{q.integer(0), q.text(1), q.text(2)};
  });
  r.habits = Query(*c, "SELECT id, category, code, name_en, name_th, points FROM habit_types").rows(readHabitType);
  // Makes a comparison out of a function that reads the sort key, so that the lines below name
  // only the key.
  const auto byKey = [](auto key) { return [key](const auto& a, const auto& b) { return key(a) < key(b); }; };
  std::sort(r.staff.begin(), r.staff.end(), byKey([](const RollStaff& s) { return s.person.id; }));
  std::sort(r.students.begin(), r.students.end(), byKey([](const RollStudent& s) { return s.person.id; }));
  std::sort(r.guardians.begin(), r.guardians.end(), byKey([](const RollGuardian& g) { return g.login; }));
  std::sort(r.terms.begin(), r.terms.end(), byKey([](const Term& t) { return std::pair(t.yearBe, t.number); }));
  std::sort(r.habits.begin(), r.habits.end(), byKey([](const HabitType& h) { return h.id; }));
  return r;
}

// Adds a class or renames the one with the same key. Its teachers and picture time stay. A code
// that does not parse throws before a connection is taken.
void SqlStore::putClass(const RollClass& room) {
  const auto code = ClassCode::parse(room.code);
  if (!code) throw std::invalid_argument("bad class " + room.code);
  Lease c(*this);
  runWrite(*c,
           "INSERT INTO classrooms(key, name_en, name_th, level, grade, room) VALUES (?,?,?,?,?,?) "
           "ON CONFLICT (key) DO UPDATE SET name_en = excluded.name_en, name_th = excluded.name_th",
           code->key(), room.nameEn, room.nameTh, code->level, code->grade, code->room);
}

// Writes the person, the person's card and the classes taught or assisted in one transaction, so a
// failure leaves none of it. The classes must exist already: a key that matches no classroom
// changes nothing.
void SqlStore::putStaff(const RollStaff& s) {
  const Staff& p = s.person;
  Lease c(*this);
  Transaction tx(*c);
  run(*c,
      "INSERT INTO staff(id, title_en, first_en, last_en, title_th, first_th, last_th, position_en, position_th, role) "
      "VALUES (?,?,?,?,?,?,?,?,?,?) ON CONFLICT (id) DO UPDATE SET title_en = excluded.title_en, "
      "first_en = excluded.first_en, last_en = excluded.last_en, title_th = excluded.title_th, "
      "first_th = excluded.first_th, last_th = excluded.last_th, position_en = excluded.position_en, "
      "position_th = excluded.position_th, role = excluded.role",
      p.id, p.titleEn, p.firstEn, p.lastEn, p.titleTh, p.firstTh, p.lastTh, p.positionEn, p.positionTh, s.role);
  // A staff card is "T" and the staff number; its balance stays with it.
  const std::string schoolEn = Query(*c, "SELECT value FROM meta WHERE key = ?", std::string(kSchoolNameEnKey))
                                   .first([](const Query& q) { return q.text(0); })
                                   .value_or("");
  // A new card gets type 3 and the school's English name in value3. An existing one has only its
  // names and position renewed, so its balance and value3 are left as they are.
  run(*c,
      "INSERT INTO cards(id, type, name_en, name_th, value2_en, value2_th, value3, staff_id) VALUES (?,3,?,?,?,?,?,?) "
      "ON CONFLICT (id) DO UPDATE SET name_en = excluded.name_en, name_th = excluded.name_th, "
      "value2_en = excluded.value2_en, value2_th = excluded.value2_th",
      "T" + p.id, p.titleEn + " " + p.firstEn + " " + p.lastEn, p.titleTh + " " + p.firstTh + " " + p.lastTh,
      p.positionEn, p.positionTh, schoolEn, p.id);
  // The lists in `s` are complete: the person is first removed from all classrooms and then set in
  // those listed, so a class dropped from the list is given up.
  run(*c, "UPDATE classrooms SET teacher_id = NULL WHERE teacher_id = ?", p.id);
  run(*c, "UPDATE classrooms SET assistant_id = NULL WHERE assistant_id = ?", p.id);
  for (const std::string& code : s.teaches) {
    // Replaces whoever taught the class before. A code that does not parse makes value() throw,
    // and the whole change is rolled back.
    run(*c, "UPDATE classrooms SET teacher_id = ? WHERE key = ?", p.id, ClassCode::parse(code).value().key());
  }
  for (const std::string& code : s.assists) {
    run(*c, "UPDATE classrooms SET assistant_id = ? WHERE key = ?", p.id, ClassCode::parse(code).value().key());
  }
  tx.commit();
}

// Writes the student and the student's card together. The class has to be there already, so
// putClass comes first.
void SqlStore::putStudent(const RollStudent& s) {
  const Student& p = s.person;
  const auto code = ClassCode::parse(s.classCode).value();
  Lease c(*this);
  Transaction tx(*c);
  // The row id is looked up by the class key because the id is chosen by the database and the roll
  // knows only codes.
  const auto room =
      Query(*c, "SELECT id FROM classrooms WHERE key = ?", code.key()).first([](const Query& q) { return q.int64(0); });
  if (!room) throw std::runtime_error("no class " + s.classCode);
  run(*c,
      "INSERT INTO students(id, number, title_en, first_en, last_en, title_th, first_th, last_th, level, grade, room, "
      "classroom_id, nick_en, nick_th) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON CONFLICT (id) DO UPDATE SET "
      "number = excluded.number, title_en = excluded.title_en, first_en = excluded.first_en, "
      "last_en = excluded.last_en, title_th = excluded.title_th, first_th = excluded.first_th, "
      "last_th = excluded.last_th, level = excluded.level, grade = excluded.grade, room = excluded.room, "
      "classroom_id = excluded.classroom_id, nick_en = excluded.nick_en, nick_th = excluded.nick_th",
      p.id, p.number, p.titleEn, p.firstEn, p.lastEn, p.titleTh, p.firstTh, p.lastTh, code.level, code.grade, code.room,
      *room, p.nickEn, p.nickTh);
  // The card reads the class and the student's number in it.
  const std::string value3 = s.classCode + "-" + std::to_string(p.number);
  std::string school[2];
  // Index 0 is the English name and 1 the Thai one; a name not set yet is empty.
  for (int i = 0; i < 2; ++i) {
    school[i] = Query(*c, "SELECT value FROM meta WHERE key = ?", std::string(i ? kSchoolNameThKey : kSchoolNameEnKey))
                    .first([](const Query& q) { return q.text(0); })
                    .value_or("");
  }
  // Read before the upsert, which would otherwise rename a card that belongs to another. Only a
  // new card id or a card of this same student gets through; a card with no holder at all is
  // refused as well.
  const auto holder =
      Query(*c, "SELECT COALESCE(student_id, ''), COALESCE(staff_id, '') FROM cards WHERE id = ?", s.cardId)
          .first([](const Query& q) { return std::pair(q.text(0), q.text(1)); });
  if (holder && (holder->first != p.id || !holder->second.empty()))
    throw std::runtime_error("card " + s.cardId + " belongs to someone else");
  // For a card that exists, names and class are renewed while balance and the school's name stay;
  // the latter is renewed by setSchoolName.
  run(*c,
      "INSERT INTO cards(id, type, name_en, name_th, value2_en, value2_th, value3, student_id) VALUES "
      "(?,2,?,?,?,?,?,?) "
      "ON CONFLICT (id) DO UPDATE SET name_en = excluded.name_en, name_th = excluded.name_th, "
      "value3 = excluded.value3",
      s.cardId, p.titleEn + " " + p.firstEn + " " + p.lastEn, p.titleTh + " " + p.firstTh + " " + p.lastTh, school[0],
      school[1], value3, p.id);
  tx.commit();
}

// Creates or updates a parent's login and brings its links to student cards in line with
// g.students, which must be sorted. A throw at any step undoes all the others.
void SqlStore::putGuardian(const RollGuardian& g) {
  Lease c(*this);
  Transaction tx(*c);
  struct Found {
    int64_t id;
    std::string kind, role;
    bool hasSecret;
  };
  // Looked up by login before any write, so that a login in use by another kind of account or role
  // is refused and not taken over.
  auto found = Query(*c, "SELECT id, kind, role, pwd_hash IS NOT NULL FROM accounts WHERE username = ?", g.login)
                   .first([](const Query& q) {
                     return Found{q.int64(0), q.text(1), q.text(2), q.flag(3)};
                   });
  if (found && (found->kind != "password" || found->role != "parent"))
    throw std::runtime_error("login " + g.login + " belongs to a " + found->role + " account");
  // Splits at the first space: "A B C" gives "A" and "B C". Without a space the whole name is the
  // first name and the last one is empty.
  const size_t space = g.name.find(' ');
  const std::string first = g.name.substr(0, space), last = space == std::string::npos ? "" : g.name.substr(space + 1);
  if (!found) {
    Query q(*c,
            "INSERT INTO accounts(kind, role, username, display_name, first_name, last_name) "
            "VALUES ('password', 'parent', ?, ?, ?, ?) RETURNING id",
            g.login, g.name, first, last);
    if (!q.step()) throw std::runtime_error("guardian " + g.login + " not added");
    // Marked as having no secret, so that the step below sets the initial one for a new account.
    found = Found{q.int64(0), "password", "parent", false};
  } else {
    run(*c, "UPDATE accounts SET display_name = ?, first_name = ?, last_name = ? WHERE id = ?", g.name, first, last,
        found->id);
  }
  // The initial secret only: a secret the account already has stays.
  if (!g.secret.empty() && !found->hasSecret) {
    // A fresh salt for each account, so that equal secrets give different hashes.
    const std::string salt = randomHex(16);
    run(*c, "UPDATE accounts SET pwd_salt = ?, pwd_hash = ?, pwd_iter = ? WHERE id = ?", salt,
        pbkdf2Hex(clientPasswordDigest(g.secret), salt, kPasswordIterations), kPasswordIterations, found->id);
  }
  // Staff cards are left out, so a link to one is never removed by this method. The rows are
  // collected before the loop deletes from the same table.
  const auto linked = Query(*c,
                            "SELECT k.id, k.student_id FROM card_links l JOIN cards k ON k.id = l.card_id "
                            "WHERE l.account_id = ? AND k.student_id IS NOT NULL",
                            found->id)
                          .rows([](const Query& q) { return std::pair(q.text(0), q.text(1)); });
  // Removes the links to students no longer listed. The binary search relies on g.students being
  // sorted; in an unsorted list it could miss a student and drop a valid link.
  for (const auto& [card, student] : linked) {
    if (!std::binary_search(g.students.begin(), g.students.end(), student))
      run(*c, "DELETE FROM card_links WHERE account_id = ? AND card_id = ?", found->id, card);
  }
  for (const std::string& student : g.students) {
    const auto card = Query(*c,
                            "SELECT k.id, COALESCE(l.account_id, 0) FROM cards k LEFT JOIN card_links l ON "
                            "l.card_id = k.id WHERE k.student_id = ? ORDER BY k.id",
                            student)
                          .first([](const Query& q) { return std::pair(q.text(0), q.int64(1)); });
    if (!card) throw std::runtime_error("student " + student + " has no card");
    // An existing link is kept as it is, with its main device and its place in the list.
    if (card->second == found->id) continue;
    // A card has one holder, so a card linked elsewhere is an error here and is not moved.
    if (card->second != 0) throw std::runtime_error("the card of student " + student + " is linked to another account");
    // No device has scanned this card, so the link starts without a main device.
    run(*c, kInsertLink, card->first, found->id, NullIfEmpty{std::string()});
  }
  tx.commit();
}

void SqlStore::putTerm(const Term& t) {
  Lease c(*this);
  Transaction tx(*c);
  // Year and number identify a term. The update's row count tells whether it existed: with none
  // changed the term is inserted, and otherwise only its days are renewed.
  if (Query(*c, "UPDATE terms SET first_day = ?, last_day = ? WHERE year_be = ? AND number = ?", t.firstDay, t.lastDay,
            t.yearBe, t.number)
          .changed() == 0) {
    run(*c, "INSERT INTO terms(number, year_be, first_day, last_day) VALUES (?,?,?,?)", t.number, t.yearBe, t.firstDay,
        t.lastDay);
  }
  tx.commit();
}

void SqlStore::putHoliday(const Holiday& h) {
  Lease c(*this);
  runWrite(*c,
           "INSERT INTO holidays(day, name_en, name_th) VALUES (?,?,?) "
           "ON CONFLICT (day) DO UPDATE SET name_en = excluded.name_en, name_th = excluded.name_th",
           h.day, h.nameEn, h.nameTh);
}

void SqlStore::putHabitType(const HabitType& h) {
  Lease c(*this);
  // Records already given keep the names and points copied into them; the change counts for new
  // ones.
  runWrite(*c,
           "INSERT INTO habit_types(id, category, code, name_en, name_th, points) VALUES (?,?,?,?,?,?) "
           "ON CONFLICT (id) DO UPDATE SET category = excluded.category, code = excluded.code, "
           "name_en = excluded.name_en, name_th = excluded.name_th, points = excluded.points",
           h.id, h.category, h.code, h.nameEn, h.nameTh, h.points);
}

void SqlStore::setMeta(const std::string& key, const std::string& value) {
  Lease c(*this);
  runWrite(*c, "INSERT INTO meta(key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value", key,
           value);
}

// Sets the key only when it is absent and returns what is stored. Of several processes that each
// bring a value, the first one's is kept and the others receive it, so they agree.
std::string SqlStore::metaOnce(const std::string& key, const std::string& value) {
  Lease c(*this);
  Transaction tx(*c);
  run(*c, "INSERT INTO meta(key, value) VALUES (?, ?) ON CONFLICT (key) DO NOTHING", key, value);
  const auto kept =
      Query(*c, "SELECT value FROM meta WHERE key = ?", key).first([](const Query& q) { return q.text(0); });
  tx.commit();
  return kept.value_or(value);
}

// Queues one message for each device signed in to the account that holds the card, apart from
// exceptUid. Each gets the Thai or the English text by its recorded language, and is due at once,
// since created and due are both `now`. A card without a link queues nothing.
void SqlStore::queuePush(const std::string& cardId, const PushNotice& n, const std::string& exceptUid, int64_t now) {
  Lease c(*this);
  runWrite(*c,
           "INSERT INTO push_outbox(uid, kind, card_id, title, body, screen, created, due) "
           "SELECT d.uid, ?2, ?1, CASE WHEN d.dlang = 'th' THEN ?5 ELSE ?3 END, "
           "CASE WHEN d.dlang = 'th' THEN ?6 ELSE ?4 END, ?7, ?8, ?8 "
           "FROM card_links l JOIN devices d ON d.account_id = l.account_id "
           "WHERE l.card_id = ?1 AND d.push_token LIKE '{%' AND d.uid <> ?9 ORDER BY d.uid",
           cardId, n.kind, n.titleEn, n.bodyEn, n.titleTh, n.bodyTh, n.screen, now, exceptUid);
}

void SqlStore::queueStudentPush(const std::string& studentId, const PushNotice& n, int64_t now) {
  Lease c(*this);
  // Uses the same statement as addHabitRecords; the values follow the order of its numbers.
  runWrite(*c, kQueueStudentPush, studentId, n.kind, n.titleEn, n.bodyEn, n.titleTh, n.bodyTh, n.screen, now);
}

// Only Web Push subscriptions (a JSON object) are queued; other tokens have no sender here.
// PostgreSQL skips the rows another process has locked; SQLite writers take turns anyway.
constexpr Sql kClaimPushes{
    "UPDATE push_outbox SET claimed_by = ?1, claimed_until = ?3 WHERE id IN (SELECT id FROM push_outbox "
    "WHERE due <= ?2 AND claimed_until <= ?2 ORDER BY due, id LIMIT ?4)",
    "UPDATE push_outbox SET claimed_by = ?1, claimed_until = ?3 WHERE id IN (SELECT id FROM push_outbox "
    "WHERE due <= ?2 AND claimed_until <= ?2 ORDER BY due, id LIMIT ?4 FOR UPDATE SKIP LOCKED)"};

// Reserves up to `limit` due messages for one claimant until the time `until`. While that lies
// ahead, other claimants pass them over. A claimant that stops without finishing loses them:
// claimed at 100 with until = 160, a message can be taken again from 160 on.
std::vector<PushMessage> SqlStore::claimPushes(const std::string& claimant, int64_t now, int64_t until, int limit) {
  Lease c(*this);
  // An idle outbox is only read: the workers of every process look at it several times a second.
  if (!Query(*c, "SELECT 1 FROM push_outbox WHERE due <= ?1 AND claimed_until <= ?1 LIMIT 1", now).step()) return {};
  Transaction tx(*c);
  run(*c, kClaimPushes, claimant, now, until, limit);
  // Read back by claimant and end time, as the update does not return the rows. A message whose
  // device row is gone comes with an empty push token and is not left out.
  auto claimed = Query(*c,
                       "SELECT o.id, o.uid, COALESCE(d.push_token, ''), o.kind, o.title, o.body, o.screen, o.attempts "
                       "FROM push_outbox o LEFT JOIN devices d ON d.uid = o.uid "
                       "WHERE o.claimed_by = ? AND o.claimed_until = ? ORDER BY o.id",
                       claimant, until)
                     .rows([](const Query& q) {
                       return PushMessage{q.int64(0), q.text(1), q.text(2),    q.text(3),
                                          q.text(4),  q.text(5), q.integer(6), q.integer(7)};
                     });
  tx.commit();
  return claimed;
}

void SqlStore::finishPush(int64_t id, const std::string& claimant) {
  Lease c(*this);
  // The claimant is part of the condition, so a worker whose claim ran out cannot delete a message
  // that another has taken over.
  runWrite(*c, "DELETE FROM push_outbox WHERE id = ? AND claimed_by = ?", id, claimant);
}

void SqlStore::retryPush(int64_t id, const std::string& claimant, int64_t due) {
  Lease c(*this);
  // Counts the attempt and gives the claim up, so that any worker may take the message once `due`
  // is reached. As in finishPush, a claim that has passed to another worker is left alone.
  runWrite(*c,
           "UPDATE push_outbox SET attempts = attempts + 1, due = ?, claimed_by = '', claimed_until = 0 "
           "WHERE id = ? AND claimed_by = ?",
           due, id, claimant);
}

void SqlStore::forgetPushSubscription(const std::string& uid, const std::string& token) {
  Lease c(*this);
  Transaction tx(*c);
  // The token is compared as well, so a subscription the device has renewed in the meantime is
  // kept.
  run(*c, "UPDATE devices SET push_token = '', push_type = 0 WHERE uid = ? AND push_token = ?", uid, token);
  run(*c, "DELETE FROM push_outbox WHERE uid = ?", uid);
  tx.commit();
}

int64_t SqlStore::queuedPushes() {
  Lease c(*this);
  return Query(*c, "SELECT COUNT(*) FROM push_outbox").first([](const Query& q) { return q.int64(0); }).value_or(0);
}

// Changes the stored name and the copies of it on the cards in one transaction, so that cards and
// settings do not disagree.
void SqlStore::setSchoolName(const std::string& en, const std::string& th) {
  Lease c(*this);
  Transaction tx(*c);
  // Pairs each key with a pointer to its text, which avoids copying the names.
  for (const auto& [key, value] : {std::pair(kSchoolNameEnKey, &en), std::pair(kSchoolNameThKey, &th)}) {
    run(*c, "INSERT INTO meta(key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        std::string(key), *value);
  }
  // Student cards carry the school's name; staff cards their position.
  run(*c, "UPDATE cards SET value2_en = ?, value2_th = ? WHERE type = 2", en, th);
  // Staff cards carry only the English name, in value3, as putStaff writes it.
  run(*c, "UPDATE cards SET value3 = ? WHERE type = 3", en);
  tx.commit();
}

// Adds the menus only where no role has one yet, and returns whether it did. Existing entries are
// never mixed with the given ones.
bool SqlStore::addMenusIfNone(const std::vector<SchoolData::MenuRow>& menus) {
  Lease c(*this);
  Transaction tx(*c);
  if (Query(*c, "SELECT COUNT(*) FROM role_menus").first([](const Query& q) { return q.int64(0); }).value_or(0) > 0)
    return false;
  insertMenus(*c, menus);
  tx.commit();
  // Cleared after the commit, as in importSchool, so that the next call reads the new rows.
  std::lock_guard lock(rolesMutex_);
  menus_.clear();
  tiles_.clear();
  return true;
}

}  // namespace school
