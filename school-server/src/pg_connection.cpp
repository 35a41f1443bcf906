// The PostgreSQL connection: statements in PostgreSQL's words, parameters as text, and the
// advisory lock under which processes migrate one at a time.
#include "pg_connection.h"

#include <libpq-fe.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace school {
namespace {

bool isWordChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// Whether the word LIKE, in any case, starts at `i`.
bool likeAt(std::string_view sql, size_t i) {
  return sql.size() - i >= 4 && strncasecmp(sql.data() + i, "LIKE", 4) == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
         (i + 4 == sql.size() || !isWordChar(sql[i + 4]));
}

// `sql` in PostgreSQL's words: the parameters `?` and `?N` become `$n`, and LIKE, which ignores
// the case of ASCII letters in SQLite, becomes ILIKE. Quoted text stays as it is.
std::string postgresText(std::string_view sql) {
  std::string out;
  int next = 0;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char ch = sql[i];
    if (quote) {
      if (ch == quote) quote = 0;
      out += ch;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
      out += ch;
    } else if (ch == '?') {
      out += '$';
      // Numbered ones keep their number.
      if (i + 1 == sql.size() || !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) out += std::to_string(++next);
    } else if (likeAt(sql, i)) {
      out += "ILIKE";
      i += 3;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

// Parameters go as text; the statement runs on the first step, its rows held until reset.
class PgStatement final : public SqlStatement {
 public:
  PgStatement(PGconn* conn, std::string name) : conn_(conn), name_(std::move(name)) {}
  ~PgStatement() override { PQclear(result_); }
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  void bind(int i, std::string_view v) override { param(i) = std::string(v); }
  void bind(int i, int64_t v) override { param(i) = std::to_string(v); }
  void bind(int i, double v) override {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    param(i) = buf;
  }
  void bindNull(int i) override { param(i).reset(); }

  bool step() override {
    if (!result_) execute();
    return ++row_ < PQntuples(result_);
  }
  int changed() override {
    if (!result_) execute();
    return std::atoi(PQcmdTuples(result_));
  }

  std::string_view text(int col) const override {
    return std::string_view(PQgetvalue(result_, row_, col), static_cast<size_t>(PQgetlength(result_, row_, col)));
  }
  int64_t int64(int col) const override { return std::strtoll(PQgetvalue(result_, row_, col), nullptr, 10); }
  double real(int col) const override { return std::strtod(PQgetvalue(result_, row_, col), nullptr); }
  bool flag(int col) const override { return PQgetvalue(result_, row_, col)[0] == 't'; }

  void reset() override {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    params_.clear();
  }

 private:
  std::optional<std::string>& param(int i) {
    if (params_.size() < static_cast<size_t>(i)) params_.resize(static_cast<size_t>(i));
    return params_[static_cast<size_t>(i - 1)];
  }
  void execute() {
    std::vector<const char*> values;
    values.reserve(params_.size());
    for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
    result_ = PQexecPrepared(conn_, name_.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const std::string message = PQerrorMessage(conn_);
      reset();
      throw std::runtime_error("SQL failed: " + message);
    }
  }

  PGconn* conn_;
  std::string name_;
  std::vector<std::optional<std::string>> params_;
  PGresult* result_ = nullptr;
  int row_ = -1;
};

namespace {

// A database host that never answers would leave the server waiting for ever; the URL's own
// connect_timeout, or PGCONNECT_TIMEOUT, wins over this.
constexpr const char* kConnectTimeoutSeconds = "10";

PGconn* connect(const std::string& url) {
  const bool ownTimeout = std::getenv("PGCONNECT_TIMEOUT") == nullptr;
  const char* keywords[] = {ownTimeout ? "connect_timeout" : "dbname", "dbname", nullptr};
  const char* values[] = {ownTimeout ? kConnectTimeoutSeconds : url.c_str(), url.c_str(), nullptr};
  return PQconnectdbParams(keywords, values, 1);
}

// Why a connection failed, naming the host and port but never the password.
std::string connectFailure(PGconn* conn) {
  if (!conn) return "cannot connect to the database: out of memory";
  std::string message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (const char* password = PQpass(conn); password && *password) {
    const std::string secret = password;
    for (size_t at; (at = message.find(secret)) != std::string::npos;) message.replace(at, secret.size(), "***");
  }
  const char* host = PQhost(conn);
  const char* port = PQport(conn);
  return std::string("cannot connect to the database at ") + (host && *host ? host : "the default host") + ":" +
         (port && *port ? port : "5432") + ": " + message;
}

}  // namespace

PgConnection::PgConnection(const std::string& url) : conn_(connect(url)) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = connectFailure(conn_);
    PQfinish(conn_);
    throw std::runtime_error(message);
  }
  // Notices (such as "relation already exists, skipping") are not errors.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

void PgConnection::exec(const std::string& sql) {
  PGresult* r = PQexec(conn_, sql.c_str());
  const auto status = PQresultStatus(r);
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(std::string("SQL failed: ") + PQerrorMessage(conn_));
  }
}

SqlStatement& PgConnection::prepared(const char* sql) {
  auto& stmt = statements_[sql];
  if (stmt) return *stmt;
  std::string name = "s" + std::to_string(statements_.size());
  PGresult* r = PQprepare(conn_, name.c_str(), postgresText(sql).c_str(), 0, nullptr);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (!ok) {
    statements_.erase(sql);
    throw std::runtime_error(std::string("cannot prepare: ") + PQerrorMessage(conn_));
  }
  stmt = std::make_unique<PgStatement>(conn_, std::move(name));
  return *stmt;
}

void PgConnection::beginWrite() {
  exec("BEGIN");
  writing_ = true;
}

void PgConnection::commit() {
  if (std::exchange(writing_, false)) exec("COMMIT");
}

void PgConnection::rollback() {
  if (std::exchange(writing_, false)) exec("ROLLBACK");
}

// Any lock number of our own: it only has to be the same in every server process.
void PgConnection::beginMigrations() {
  beginWrite();
  exec("SELECT pg_advisory_xact_lock(7236501)");
  exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
}

int PgConnection::schemaVersion() {
  SqlStatement& stmt = prepared("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  const int version = stmt.step() ? static_cast<int>(stmt.int64(0)) : 0;
  stmt.reset();
  return version;
}

void PgConnection::recordSchemaVersion(int version) {
  SqlStatement& stmt = prepared("INSERT INTO schema_version(version) VALUES (?)");
  stmt.bind(1, static_cast<int64_t>(version));
  stmt.step();
  stmt.reset();
}

// A connection that broke (the server restarted) is opened again, with no statements.
void PgConnection::heal() {
  if (PQstatus(conn_) == CONNECTION_OK) return;
  PQreset(conn_);
  statements_.clear();
  writing_ = false;
}

SqlConnector pgConnector(const std::string& url) {
  return [url] { return std::make_unique<PgConnection>(url); };
}

}  // namespace school
