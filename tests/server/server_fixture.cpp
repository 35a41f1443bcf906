// The seeded server fixture: one demo school seeded per run, copied for every test.
#include "server_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <regex>

#include "demo_seed.h"
#include "pg_connection.h"
#include "sql_store.h"
#include "sqlite_connection.h"

namespace fs = std::filesystem;

namespace school::testing {

namespace {
// The longest that receiveUntil and receiveUntilClosed wait in all, however many reads they make.
constexpr std::chrono::milliseconds kSafetyLimit{20'000};
}  // namespace

// A failed bind or connect does not throw; it sets closed_, and the reading methods then behave as
// if the server had hung up. With `from`, the source port stays 0, so the system picks a free one.
RawConnection::RawConnection(int port, const char* from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (from) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &source.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) closed_ = true;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) closed_ = true;
}

RawConnection::~RawConnection() { ::close(fd_); }

// The kernel may take only part of the bytes, so the rest is sent in further rounds. MSG_NOSIGNAL
// turns a write to a closed connection into an error and a false result; otherwise SIGPIPE would
// end the test process.
bool RawConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void RawConnection::endSending() { ::shutdown(fd_, SHUT_WR); }

// Makes one read of at most 4096 bytes and appends it to received_. Running out of time gives -1,
// like a failed poll, and leaves closed_ unset. A failed recv, such as after a reset, counts as a
// close and gives 0.
long RawConnection::receive(std::chrono::milliseconds wait) {
  if (closed_) return 0;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return -1;
  char buffer[4096];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    closed_ = true;
    return 0;
  }
  received_.append(buffer, static_cast<size_t>(n));
  return n;
}

// Searches all of received_ each round, so a text split over two reads is found and one that has
// already arrived needs no read. The remaining time is worked out anew each round, which limits
// the whole wait and not each read. Running out of time gives false, as a close does.
bool RawConnection::receiveUntil(std::string_view text) {
  const auto until = std::chrono::steady_clock::now() + kSafetyLimit;
  while (received_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || receive(left) <= 0) return false;
  }
  return true;
}

bool RawConnection::receiveUntilClosed() { return closedWithin(kSafetyLimit); }

bool RawConnection::closedWithin(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // Only a negative result ends the wait. A positive one means bytes came and the server may
    // still close; a 0 has set closed_, which ends the loop. A `wait` of zero returns what is
    // already known without reading.
    if (left.count() <= 0 || receive(left) < 0) return closed_;
  }
  return true;
}

// Picks the status codes out of the raw bytes. A status line counts once the space after its code
// has arrived, so one cut off before that is left out until more is read.
std::vector<int> RawConnection::statuses() const {
  std::vector<int> codes;
  static const std::regex statusLine(R"((?:^|\n)HTTP/1\.[01] (\d{3}) )");
  for (auto it = std::sregex_iterator(received_.begin(), received_.end(), statusLine); it != std::sregex_iterator();
       ++it) {
    codes.push_back(std::stoi((*it)[1]));
  }
  return codes;
}

// Shared by every suite built on this fixture. Empty means that no SQLite template has been seeded
// in this process.
fs::path SchoolServerTest::templateDir_;

namespace {

// The test's own name, usable as a database name.
std::string databaseName(const ::testing::TestInfo& info) {
  // The process id keeps parallel runs on one cluster apart, and the leading letter keeps the name
  // from starting with a digit.
  std::string name = "t" + std::to_string(::getpid()) + "_" + info.test_suite_name() + "_" + info.name();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  // PostgreSQL folds unquoted names to lower case, so a lower-case name is the same with quotes or
  // without.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // PostgreSQL keeps 63 bytes of a name. With process id 812, the RoundTripsTest case makes 66
  // characters and loses its last three, ending in "concernandrec".
  return name.substr(0, 63);
}

}  // namespace

// Runs before each suite, but only the first one seeds; later suites find templateDir_ set and
// return. With a PostgreSQL cluster no SQLite template is needed. The store is local, so it is
// closed before any SetUp copies its file.
void SchoolServerTest::SetUpTestSuite() {
  std::string ignored;
  if (!templateDir_.empty() || PgCluster::fromEnvironment(&ignored)) return;
  templateDir_ = fs::temp_directory_path() / ("kelo-school-template-" + std::to_string(::getpid()));
  fs::remove_all(templateDir_);
  fs::create_directories(templateDir_);
  ManualClock clock(kStartTime, kOffset);
  SqlStore store(sqliteConnector((templateDir_ / "school.db").string()), 1);
  ASSERT_TRUE(seedDemoSchool(store, clock, templateDir_ / "data"));
}

// Builds from the bottom up: directory, clock, store, service, server, client, each using those
// before it. A skip or a failed ASSERT can leave the later ones unset, which TearDown allows for.
void SchoolServerTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string skipReason;
  pg_ = PgCluster::fromEnvironment(&skipReason);
  // A run that asks for PostgreSQL but has no usable cluster skips its tests; falling through
  // would run them on SQLite under the wrong name.
  if (!pg_ && std::getenv("KELO_TEST_PG")) GTEST_SKIP() << skipReason;
  dir_ = fs::temp_directory_path() /
         ("kelo-school-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  dataDir_ = dir_ / "data";
  // Starts a minute after the moment the SQLite template was seeded at, so its seeding already
  // lies in the past.
  clock_ = std::make_unique<ManualClock>(kStartTime + 60, kOffset);
  if (pg_) {
    database_ = databaseName(*info);
    const std::string url = pg_->createSeededDatabase(database_);
    fs::copy(pg_->templatePictures(), dataDir_, fs::copy_options::recursive);
    // connector() is virtual, so a suite can wrap the connections. The call works here because
    // SetUp runs once the derived fixture is fully built; from a constructor it would reach the
    // base version.
    store_ = std::make_unique<SqlStore>(connector(pgConnector(url)), 9);
  } else {
    fs::copy_file(templateDir_ / "school.db", dir_ / "school.db");
    fs::copy(templateDir_ / "data", dataDir_, fs::copy_options::recursive);
    store_ = std::make_unique<SqlStore>(connector(sqliteConnector((dir_ / "school.db").string())), 9);
  }
  service_ = std::make_unique<SchoolService>(*store_, *clock_, dataDir_);
  HttpLimits limits;
  limits.maxUploadBody = 1024 * 1024;
  // Every client of these tests comes from 127.0.0.1; the share per address is tested on
  // servers of its own.
  limits.maxConnectionsPerClient = limits.maxConnections;
  http_ = std::make_unique<HttpServer>(*service_, limits);
  // Port 0 lets the system choose a free port. Binding happens before the thread starts, so port_
  // is known when the client is made.
  port_ = http_->bind("127.0.0.1", 0);
  ASSERT_GT(port_, 0);
  thread_ = std::thread([this] { http_->run(); });
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_tcp_nodelay(true);
  // Wait until the listener answers.
  for (int i = 0; i < 200 && !client_->Get("/health"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Takes things down in the reverse order of SetUp. The thread is joined before http_ goes, because
// run() uses it. The store goes before its database, because PostgreSQL will not drop one with
// open connections. The checks cover a SetUp that stopped early.
void SchoolServerTest::TearDown() {
  client_.reset();
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
  http_.reset();
  service_.reset();
  store_.reset();
  if (pg_ && !database_.empty()) pg_->dropDatabase(database_);
  std::error_code ignored;
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

std::string SchoolServerTest::storeAddress() const { return pg_ ? pg_->url(database_) : (dir_ / "school.db").string(); }

std::string SchoolServerTest::integrityCheck() {
  if (pg_) return pg_->integrityCheck(database_);
  // Opens a connection of its own, beside those of the server's store.
  return SqliteConnection((dir_ / "school.db").string()).integrityCheck();
}

httplib::Result SchoolServerTest::post(const std::string& path, const std::string& body) {
  return client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
}

httplib::Result SchoolServerTest::upload(const std::string& mode, const std::string& uid, const std::string& bytes,
                                         const std::string& val) {
  // Each item is a name, content, file name and content type; an empty file name makes it an
  // ordinary field. Only Filedata is sent as a file.
  httplib::MultipartFormDataItems items = {{"mode", mode, "", ""},
                                           {"uid", uid, "", ""},
                                           {"lang", "0", "", ""},
                                           {"Filedata", bytes, "photo.jpg", "image/jpeg"}};
  if (!val.empty()) items.push_back({"val", val, "", ""});
  return client_->Post("/App_Upload.php", items);
}

// Without a reply the form is empty and `status` keeps the caller's value, so a caller should set
// it beforehand.
wire::Form SchoolServerTest::core(const wire::Fields& fields, int* status) {
  auto res = post("/App_Core.php", wire::encodeForm(fields));
  if (!res) return {};
  if (status) *status = res->status;
  return wire::decodeForm(res->body).value_or(wire::Form{});
}

wire::Form SchoolServerTest::reg(const wire::Fields& fields) {
  auto res = post("/APP_Reg.php", wire::encodeForm(fields));
  if (!res) return {};
  return wire::decodeForm(res->body).value_or(wire::Form{});
}

// A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
void SchoolServerTest::registerSkippedDevice(const std::string& uid) {
  const auto r = reg({{"UID", uid},
                      {"VER", "1.0.0"},
                      {"Phone", ""},
                      {"FBID", ""},
                      {"Uname", ""},
                      {"Ulname", ""},
                      {"Uemail", ""},
                      {"Token", ""},
                      {"SCAN", ""},
                      {"usern", ""},
                      {"pwd", ""},
                      {"lineuid", ""},
                      {"linedisplay", ""},
                      {"linemsg", ""},
                      {"notitoken", ""},
                      {"notitype", "2"},
                      {"socialimg", ""}});
  ASSERT_EQ(r["haspf"], "0");
  ASSERT_NE(core({{"mode", "0"}, {"uid", uid}})["mlist"], "-1");
}

// Tables go by name and rows by their first column, so dumps taken before and after a request can
// be compared as text. Each table starts with a "#" line, and every value is followed by a tab.
std::string SchoolServerTest::dump() {
  if (pg_) return pg_->dump(database_);
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir_ / "school.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string out;
  sqlite3_stmt* tables = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &tables, nullptr);
  while (sqlite3_step(tables) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    out += "#" + name + "\n";
    sqlite3_stmt* rows = nullptr;
    // Table names come from the schema itself.
    sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" ORDER BY 1").c_str(), -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(rows); ++i) {
        const auto* t = sqlite3_column_text(rows, i);
        // sqlite3_column_text gives a null pointer for an SQL NULL, which must not be appended as
        // a C string.
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
        out += '\t';
      }
      out += '\n';
    }
    sqlite3_finalize(rows);
  }
  // Statements are finalized first, since sqlite3_close refuses to close a connection that still
  // has any.
  sqlite3_finalize(tables);
  sqlite3_close(db);
  return out;
}

}  // namespace school::testing
