// Request size limits: form bodies up to the server's own limit are taken, larger ones 413.
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

// Posts form bodies of known size to find where the server stops taking them: a large but
// realistic give request must be stored whole, and a body may have exactly 64 KiB but not one byte
// more.
class LimitsTest : public SchoolServerTest {};

TEST_F(LimitsTest, GivingFourHabitsTwiceToAClassOfThirtyFitsInOneRequest) {
  std::vector<std::string> entries;
  for (const char* time : {"08-40", "09-15"}) {
    for (const char* habit : {"1", "5", "13", "20"}) {
      for (int n = 1; n <= 30; ++n) {
        entries.push_back(std::string(habit) + "|" + std::to_string(41000 + n) + "|2026-03-10-" + time);
      }
    }
  }
  const std::string body = wire::encodeForm(
      {{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", wire::join(entries, wire::kRecord)}});
  ASSERT_GT(body.size(), 8192u);
  auto res = post("/App_Core.php", body);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(wire::decodeForm(res->body).value_or(wire::Form{})["ret"], "240");
}

TEST_F(LimitsTest, FormBodiesAreTakenUpToSixtyFourKibibytes) {
  const std::string head = "mode=1&uid=DEMO-PARENT-01&lang=0&pad=";
  const size_t limit = 64 * 1024;
  struct Case {
    size_t size;
    int status;
  };
  for (const Case& c : {Case{limit, 200}, Case{limit + 1, 413}}) {
    for (const char* path : {"/App_Core.php", "/APP_Reg.php"}) {
      // A new client for each post keeps a connection closed after a 413 from disturbing the next
      // case.
      httplib::Client fresh("127.0.0.1", port_);
      // The padding is the wanted size less the head, so the body has exactly c.size bytes.
      auto res = fresh.Post(path, head + std::string(c.size - head.size(), 'a'), "application/x-www-form-urlencoded");
      ASSERT_TRUE(res) << path << " " << c.size;
      EXPECT_EQ(res->status, c.status) << path << " " << c.size;
    }
  }
  EXPECT_NE(core({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}})["dash"], "-1");
}

}  // namespace
}  // namespace school::testing
