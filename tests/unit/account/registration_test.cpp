// The registration message, the social picture message and the registration reply.
#include <gtest/gtest.h>

#include "account/social.h"
#include "server/caches.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "support/harness.h"
#include "wire/form.h"

namespace kelo {
namespace {

using test::Harness;

// Answers requests one by one and checks the messages and stored state that follow. The fixture
// replies to the configuration, request 0, and the app then sends its registration, so a test
// begins with that message as the newest request. Some tests read its fields; others reply to it
// and look at the pf cache, a second configuration fetch or the picture reload. Further
// AccountUpdate calls append to the same list, so tests note its size first and count from there.
const std::string kBar = "\u00A6";

// Keeps order and repeats, so comparing the result also catches a field that moved or was sent
// twice.
std::vector<std::string> names(const wire::Fields& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) out.push_back(f.first);
  return out;
}

// Started online with an account; the registration of the start-up is answered.
struct Registration : ::testing::Test {
  Registration() {
    h.fake.device.deviceFacts = {
        "VENDOR-9", "Phone of Nok",           "Apple", "Apple Inc.", "iPhone", "iPhone14,2", "MQ0", "+66", "TH",
        "th",       "th_TH@calendar=buddhist"};
    h.start();
    h.fake.http.reply(0, wire::encodeForm({{"mlist", "1"},
                                           {"usern", "nok"},
                                           {"displayname", "Nok"},
                                           {"displaymsg", "hi"},
                                           {"pfing", "2"},
                                           {"pfer", "5"}}));
  }
  const test::HttpRequest& last() const { return h.fake.http.requests.back(); }
  size_t count(const std::string& endpoint) const {
    size_t n = 0;
    for (const auto& r : h.fake.http.requests) n += r.endpoint() == endpoint;
    return n;
  }
  Harness h;
  AppState& app = h.state();
};

TEST_F(Registration, CarriesEveryFieldInOrder) {
  ASSERT_EQ(count("APP_Reg.php"), 1u);
  const test::HttpRequest& reg = last();
  EXPECT_EQ(names(reg.fields),
            (std::vector<std::string>{"UID",     "VER",       "Dname",    "Dbrand",   "Dmanu", "Dtype",   "Dmodel",
                                      "Dsku",    "Dcountry",  "Dlang",    "Phone",    "FBID",  "Uname",   "Ulname",
                                      "Uemail",  "Token",     "SCAN",     "usern",    "pwd",   "lineuid", "linedisplay",
                                      "linemsg", "notitoken", "notitype", "socialimg"}));
  EXPECT_EQ(reg.field("UID"), "VENDOR-9");
  EXPECT_EQ(reg.field("VER"), "1.0.0");
  EXPECT_EQ(reg.field("Dname"), "Phone of Nok");
  EXPECT_EQ(reg.field("Dsku"), "MQ0");
  EXPECT_EQ(reg.field("Phone"), "+66");
  EXPECT_EQ(reg.field("Dlang"), "th");
  EXPECT_EQ(reg.field("usern"), "nok");
  EXPECT_EQ(reg.field("pwd"), "");
  EXPECT_EQ(reg.field("SCAN"), "");
  EXPECT_EQ(reg.field("notitype"), "1");
  EXPECT_EQ(reg.field("socialimg"), "");
  EXPECT_EQ(reg.field("mode"), "");  // no mode: a fresh set, not the shared one
}

TEST_F(Registration, ReplyWritesThePfCacheAndOnAnOrdinaryStartFetchesNothing) {
  const size_t before = h.fake.http.requests.size();
  h.fake.http.reply(before - 1, "haspf=0");
  EXPECT_EQ(h.caches().readCache("pf"), "nok" + kBar + "Nok" + kBar + "hi" + kBar + "2" + kBar + "5" + kBar + kBar);
  EXPECT_EQ(h.fake.http.requests.size(), before);  // firstrun 0: no new configuration
}

TEST_F(Registration, OnAFirstRunTheReplyFetchesTheConfigurationAgain) {
  app.firstrun = 1;
  app.USERN.clear();
  h.ops().call("AccountUpdate", "0");
  h.fake.http.reply(h.fake.http.requests.size() - 1, "haspf=0");
  EXPECT_EQ(h.fake.http.withMode(0).size(), 2u);
  EXPECT_EQ(h.caches().readCache("pf"), kBar + "Nok" + kBar + "hi" + kBar + "2" + kBar + "5" + kBar + kBar);
}

TEST_F(Registration, SocialPictureMessageGoesFirstWhenThereIsAPicture) {
  size_t before = h.fake.http.requests.size();
  app.SOCIALIMG.clear();
  h.kelo->social.AccountUpdate(0);
  EXPECT_EQ(h.fake.http.requests.size(), before + 1);  // no picture message without a picture

  before = h.fake.http.requests.size();
  app.SOCIALIMG = "https://graph.test/42/picture?type=square&width=800&height=800";
  app.FBID = "42";
  h.kelo->social.AccountUpdate(1);
  ASSERT_EQ(h.fake.http.requests.size(), before + 2);
  const test::HttpRequest& picture = h.fake.http.requests[before];
  EXPECT_EQ(names(picture.fields),
            (std::vector<std::string>{"UID", "VER", "Dname", "Dbrand", "Dmanu", "Dtype", "Dmodel", "Dsku", "FBID",
                                      "usern", "lineuid", "Dcountry", "Dlang", "socialimg"}));
  EXPECT_EQ(picture.field("socialimg"), app.SOCIALIMG);
  EXPECT_EQ(picture.field("FBID"), "42");
  const test::HttpRequest& reg = h.fake.http.requests[before + 1];
  EXPECT_EQ(reg.field("socialimg"), "");  // the registration itself never carries it
  EXPECT_EQ(reg.field("FBID"), "42");
  // The argument of AccountUpdate is remembered here until the reply, where it helps to decide on
  // the picture reload.
  EXPECT_EQ(h.kelo->social.imgupdate, 1);
}

TEST_F(Registration, PictureReloadFollowsThreeSecondsAfterAnUpdateThatAskedForIt) {
  struct Case {
    int v;
    const char* haspf;
    // A reload needs both halves: an update called with 1 and a reply with haspf=1. Either one
    // alone leaves the pictures in place.
    bool reload;
  } cases[] = {{1, "1", true}, {1, "0", false}, {0, "1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.v) + " haspf " + c.haspf);
    for (const char* pic : {"KELO/CachesImg/Profile/pf.img", "KELO/CachesImg/Profile/pb.img"}) {
      // Written anew in each round, because all rounds share one fixture and a reload deletes both
      // files.
      h.fake.files.write(pic, test::FakeImageCodec::pngBytes(4, 4));
    }
    h.kelo->social.AccountUpdate(c.v);
    h.fake.http.reply(h.fake.http.requests.size() - 1, std::string("haspf=") + c.haspf);
    const platform::TimerId timer = h.kelo->social.delaypf;
    EXPECT_EQ(timer != 0 && h.fake.timers.pending(timer), c.reload);
    // One millisecond short of the delay the picture must still be there. The last millisecond
    // lets the timer fire, after which delaypf is 0 again.
    h.advance(Social::kDelayLoadMs - 1);
    EXPECT_TRUE(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"));
    h.advance(1);
    EXPECT_EQ(h.kelo->social.delaypf, 0u);
    // The reload drops both cached pictures and fetches them from the server again.
    EXPECT_EQ(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"), !c.reload);
    EXPECT_EQ(h.fake.files.exists("KELO/CachesImg/Profile/pb.img"), !c.reload);
  }
}

}  // namespace
}  // namespace kelo
