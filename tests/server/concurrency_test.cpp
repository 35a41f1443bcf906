// Many clients at once: no failed request and a sound database afterwards.
#include <atomic>

#include "server_fixture.h"

namespace school::testing {
namespace {

// Puts one shared server under load from eight threads, each with its own keep-alive connection
// and demo device, cycling through ten reading and writing modes. A request counts as failed when
// there is no answer, the status is not 200 or the body does not decode; a refusal inside a
// decoded reply is not an error here.
class ConcurrencyTest : public SchoolServerTest {};

TEST_F(ConcurrencyTest, EightClientsFiveHundredMixedRequestsEach) {
  const std::vector<std::string> devices = {"DEMO-PARENT-01",  "DEMO-PARENT-02", "DEMO-PARENT-03",  "DEMO-TEACHER-01",
                                            "DEMO-TEACHER-02", "DEMO-STAFF-01",  "DEMO-STUDENT-01", "DEMO-PARENT-01"};
  std::atomic<int> errors{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      httplib::Client c("127.0.0.1", port_);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      const std::string& uid = devices[static_cast<size_t>(t)];
      const char* modes[] = {"0", "1", "2", "4", "5", "7", "100", "5002", "7001", "5010"};
      for (int i = 0; i < 500; ++i) {
        const std::string mode = modes[i % 10];
        wire::Fields f = {{"mode", mode}, {"uid", uid}, {"lang", std::to_string(i % 2)}};
        if (mode == "5002") f.push_back({"val", "Ma"});
        if (mode == "7001")
          f.push_back({"val", "41004|2026-03-" + std::to_string(1 + i % 9) + "|" + std::to_string(i % 7)});
        // Thread 0 at i = 9 sends habit 13 for student 41001 at 09-19.
        if (mode == "5010")
          f.push_back({"val", "13|4100" + std::to_string(1 + t) + "|2026-03-10-09-" + std::to_string(10 + i % 40)});
        auto res = c.Post("/App_Core.php", wire::encodeForm(f), "application/x-www-form-urlencoded");
        if (!res || res->status != 200 || !wire::decodeForm(res->body)) ++errors;
      }
    });
  }
  // All threads must have ended before the count is read and the database checked.
  for (auto& th : threads) th.join();
  EXPECT_EQ(errors.load(), 0);
  EXPECT_EQ(integrityCheck(), "ok");
}

}  // namespace
}  // namespace school::testing
