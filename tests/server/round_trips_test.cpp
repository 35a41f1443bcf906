// What one request costs the database: the statements the server sends for it, counted at the
// connection, on SQLite and (the pg. tests) on PostgreSQL.
#include <algorithm>

#include "counting_connection.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

class RoundTripsTest : public SchoolServerTest {
 protected:
  SqlConnector connector(SqlConnector database) override { return countingConnector(std::move(database), log_); }

  // The statements of the one request `fields` makes: those sent by the thread that served it.
  std::vector<std::string> sentFor(const wire::Fields& fields, const std::string& expectedRet) {
    log_.clear();
    EXPECT_EQ(core(fields)["ret"], expectedRet);
    const auto sent = log_.sent();
    // The request's thread is the one that wrote its reply's data; every request here writes.
    const auto writer = std::find_if(sent.begin(), sent.end(), [](const SentStatement& s) {
      return s.sql.find("INSERT INTO habit_records") != std::string::npos;
    });
    std::vector<std::string> mine;
    if (writer == sent.end()) return mine;
    for (const SentStatement& s : sent) {
      if (s.thread == writer->thread) mine.push_back(s.sql);
    }
    return mine;
  }

  StatementLog log_;
};

std::string listed(const std::vector<std::string>& sql) {
  std::string text;
  for (const auto& s : sql) text += "\n  " + s;
  return text;
}

// Each record is checked and written by one statement and queues its notice by another; what
// the request reads besides is read once, however many records it gives.
TEST_F(RoundTripsTest, GivingHabitsCostsAStatementPerConcernAndRecord) {
  // One record and several, of two students, each with the push message it queues.
  const struct {
    const char* val;
    const char* ret;
    size_t most;
  } cases[] = {
      {"13|41005|2026-03-10-09-15", "1", 8},
      {"13|41005|2026-03-10-09-15¦13|41006|2026-03-10-09-15¦1|41005|2026-03-10-09-15¦1|41006|2026-03-10-09-15", "4",
       16},
  };
  for (const auto& c : cases) {
    const auto sent = sentFor({{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"val", c.val}}, c.ret);
    EXPECT_FALSE(sent.empty()) << c.val;
    EXPECT_LE(sent.size(), c.most) << c.val << listed(sent);
  }
}

}  // namespace
}  // namespace school::testing
