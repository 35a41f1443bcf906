// Requests that race for one thing: a linking code, a grant to move a main link, a picture's
// time-stamp. Each is taken once, or each moves the stamp on.
#include <algorithm>
#include <functional>
#include <latch>

#include "crypto.h"
#include "link_codes.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

constexpr int kRacers = 8;

class RaceTest : public SchoolServerTest {
 protected:
  std::string mint(const std::string& card) {
    const std::string token = newLinkToken();
    store_->addLinkCode(linkTokenDigest(token), card, clock_->now(), clock_->now() + 600);
    return token;
  }
  // Sends `fieldsOf(i)` from kRacers clients at once; the replies' `key` values.
  std::vector<std::string> race(const std::function<wire::Fields(int)>& fieldsOf, const std::string& key) {
    std::vector<std::string> replies(kRacers);
    std::latch start(kRacers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRacers; ++i) {
      threads.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", port_);
        const std::string body = wire::encodeForm(fieldsOf(i));
        start.arrive_and_wait();
        auto res = c.Post("/App_Core.php", body, "application/x-www-form-urlencoded");
        replies[static_cast<size_t>(i)] = res ? wire::decodeForm(res->body).value_or(wire::Form{})[key] : "no reply";
      });
    }
    for (auto& t : threads) t.join();
    return replies;
  }
};

TEST_F(RaceTest, OneCodeScannedByManyDevicesAtOnceLinksOnce) {
  const std::string token = mint("41020");
  const std::vector<std::string> devices = {"DEMO-PARENT-02", "DEMO-PARENT-03", "DEMO-TEACHER-01", "DEMO-TEACHER-02",
                                            "DEMO-STAFF-01",  "DEMO-PARENT-02", "DEMO-PARENT-03",  "DEMO-TEACHER-01"};
  const auto replies = race(
      [&](int i) {
        return wire::Fields{{"mode", "2000"}, {"uid", devices[static_cast<size_t>(i)]}, {"lang", "0"}, {"val", token}};
      },
      "QR");
  int linked = 0;
  for (const std::string& r : replies) {
    if (r.rfind("41020|", 0) == 0) {
      ++linked;
    } else {
      // The same account scanning again is told it holds the card; everyone else is refused.
      EXPECT_TRUE(r == "-1" || r == "0") << r;
    }
  }
  EXPECT_EQ(linked, 1);
}

TEST_F(RaceTest, OneGrantMovesTheMainLinkOnce) {
  const std::string token = mint("41002");
  ASSERT_EQ(core({{"mode", "2000"}, {"uid", "DEMO-PARENT-02"}, {"lang", "0"}, {"val", token}})["QR"], "-3");
  const auto replies = race(
      [](int) {
        return wire::Fields{{"mode", "2010"}, {"uid", "DEMO-PARENT-02"}, {"val", "41002"}};
      },
      "res");
  EXPECT_EQ(std::count(replies.begin(), replies.end(), "41002|2"), 1);
  EXPECT_EQ(std::count(replies.begin(), replies.end(), "-1"), kRacers - 1);
}

TEST_F(RaceTest, PictureStampsMoveOnWithEveryConcurrentChange) {
  const int64_t before = store_->device("DEMO-PARENT-02")->pfTime;
  race([](int) { return wire::Fields{{"mode", "2004"}, {"uid", "DEMO-PARENT-02"}}; }, "ret");
  // Every request took its own stamp: the first at least now, each later one a second on.
  EXPECT_EQ(store_->device("DEMO-PARENT-02")->pfTime, std::max(clock_->now(), before + 1) + kRacers - 1);
}

}  // namespace
}  // namespace school::testing
