// The seeded server fixture: one demo school seeded per run, copied for every test.
#include "server_fixture.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "demo_seed.h"
#include "pg_store.h"
#include "sqlite_store.h"

namespace fs = std::filesystem;

namespace school::testing {

fs::path SchoolServerTest::templateDir_;

namespace {

// The test's own name, usable as a database name.
std::string databaseName(const ::testing::TestInfo& info) {
  std::string name = "t" + std::to_string(::getpid()) + "_" + info.test_suite_name() + "_" + info.name();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name.substr(0, 63);
}

}  // namespace

void SchoolServerTest::SetUpTestSuite() {
  std::string ignored;
  if (!templateDir_.empty() || PgCluster::fromEnvironment(&ignored)) return;
  templateDir_ = fs::temp_directory_path() / ("kelo-school-template-" + std::to_string(::getpid()));
  fs::remove_all(templateDir_);
  fs::create_directories(templateDir_);
  ManualClock clock(kStartTime, kOffset);
  SqliteStore store((templateDir_ / "school.db").string(), 1);
  ASSERT_TRUE(seedDemoSchool(store, clock, templateDir_ / "data"));
}

void SchoolServerTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string skipReason;
  pg_ = PgCluster::fromEnvironment(&skipReason);
  if (!pg_ && std::getenv("KELO_TEST_PG")) GTEST_SKIP() << skipReason;
  dir_ = fs::temp_directory_path() /
         ("kelo-school-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  dataDir_ = dir_ / "data";
  clock_ = std::make_unique<ManualClock>(kStartTime + 60, kOffset);
  if (pg_) {
    database_ = databaseName(*info);
    const std::string url = pg_->createSeededDatabase(database_);
    fs::copy(pg_->templatePictures(), dataDir_, fs::copy_options::recursive);
    store_ = std::make_unique<PgStore>(url, 9);
  } else {
    fs::copy_file(templateDir_ / "school.db", dir_ / "school.db");
    fs::copy(templateDir_ / "data", dataDir_, fs::copy_options::recursive);
    store_ = std::make_unique<SqliteStore>((dir_ / "school.db").string(), 9);
  }
  service_ = std::make_unique<SchoolService>(*store_, *clock_, dataDir_);
  HttpLimits limits;
  limits.maxUploadBody = 1024 * 1024;
  http_ = std::make_unique<HttpServer>(*service_, limits);
  port_ = http_->bind("127.0.0.1", 0);
  ASSERT_GT(port_, 0);
  thread_ = std::thread([this] { http_->run(); });
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_tcp_nodelay(true);
  // Wait until the listener answers.
  for (int i = 0; i < 200 && !client_->Get("/health"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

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

std::string SchoolServerTest::integrityCheck() {
  if (pg_) return pg_->integrityCheck(database_);
  return static_cast<SqliteStore&>(*store_).integrityCheck();
}

httplib::Result SchoolServerTest::post(const std::string& path, const std::string& body) {
  return client_->Post(path.c_str(), body, "application/x-www-form-urlencoded");
}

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
        out += t ? reinterpret_cast<const char*>(t) : "NULL";
        out += '\t';
      }
      out += '\n';
    }
    sqlite3_finalize(rows);
  }
  sqlite3_finalize(tables);
  sqlite3_close(db);
  return out;
}

}  // namespace school::testing
