// The configuration fetch and the start-up routing: online, no account, time-out, offline.
#include <gtest/gtest.h>

#include "account/social.h"
#include "server/caches.h"
#include "server/config.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "support/harness.h"
#include "wire/form.h"

namespace kelo {
namespace {

using test::Harness;

// Separates the entries of a menu list and the fields of a cached account.
const std::string kBar = "\u00A6";

// A full account reply. The default menu has three entries, and both picture stamps are
// 1700000000, the value the picture test compares with.
std::string accountReply(const std::string& mlist = "1" + kBar + "2" + kBar + "4") {
  return wire::encodeForm({{"mlist", mlist},
                           {"fbid", "FB1"},
                           {"displayname", "Somchai J."},
                           {"displaymsg", "Hello"},
                           {"email", "s@school.test"},
                           {"token", "TOK"},
                           {"usern", "somchai"},
                           {"md5pwd", "abc"},
                           {"pfing", "3"},
                           {"pfer", "12"},
                           {"lineuid", "L1"},
                           {"pf", "1700000000"},
                           {"pb", "1700000000"},
                           {"apple", "0"}});
}

// Collects the registration messages in the order they were sent. The pointers lead into the
// harness's request list, so use them before another request is added.
std::vector<const test::HttpRequest*> registrations(const Harness& h) {
  std::vector<const test::HttpRequest*> out;
  for (const auto& r : h.fake.http.requests) {
    if (r.endpoint() == "APP_Reg.php") out.push_back(&r);
  }
  return out;
}

TEST(ConfigOnline, AccountReplyOpensTheMainScreens) {
  Harness h;
  h.start();
  AppState& app = h.state();
  // Exactly one configuration request is out, so index 0 in the reply below is that request.
  ASSERT_EQ(h.fake.http.withMode(0).size(), 1u);
  EXPECT_EQ(app.OFFLINE, 0);
  h.fake.http.reply(0, accountReply());

  EXPECT_EQ(app.MList, (std::vector<std::string>{"1", "2", "4"}));
  // The menu list is cached as text; the part after the arrow is empty for this account.
  EXPECT_EQ(h.caches().readCache("config"), "1" + kBar + "2" + kBar + "4\u2192");
  EXPECT_EQ(app.FBID, "FB1");
  EXPECT_EQ(app.DISPLAYNAME, "Somchai J.");
  EXPECT_EQ(app.DISPLAYMSG, "Hello");
  EXPECT_EQ(app.Uemail, "s@school.test");
  EXPECT_EQ(app.TOKEN, "TOK");
  EXPECT_EQ(app.USERN, "somchai");
  EXPECT_EQ(app.MD5PWD, "abc");
  EXPECT_EQ(app.pfing, 3);
  EXPECT_EQ(app.pfer, 12);
  EXPECT_EQ(app.LINEUID, "L1");
  EXPECT_EQ(app.welcomeshow, 0);
  EXPECT_EQ(app.INI, 1);
  EXPECT_EQ(registrations(h).size(), 1u);  // the registration message, without picture update
  EXPECT_EQ(h.kelo->social.imgupdate, 0);
  EXPECT_EQ(h.link().ReloadIntv, 0u);  // the start-up time-out is cancelled

  // The first screen fades out over 60 frames, then hides.
  EXPECT_TRUE(h.at("firstscreen").visible);
  h.frames(60);
  EXPECT_FALSE(h.at("firstscreen").visible);
  // Then the bottom menu of three entries and the dashboard.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(h.at("m" + std::to_string(k)).visible, k <= 3) << k;
  EXPECT_EQ(app.tmpnowM, 1);
  // Entering the dashboard sends its request, so this also shows that the screen was really
  // opened.
  EXPECT_EQ(h.fake.http.withMode(1).size(), 1u);  // the dashboard asks for its data
}

TEST(ConfigOnline, CachedPicturesOlderThanTheServersAreRenewed) {
  struct Case {
    const char* what;
    const char* pfStamp;  // the server's time-stamp kept beside the cached profile picture
    bool pfKept;
    const char* pbStamp;
    bool pbKept;
  } cases[] = {
      {"same second", "1700000000", true, "1700000000.499", true},
      {"a second earlier", "1699999999", false, "1699999999.4", false},
      {"newer", "1700000100", true, "1699999000", false},
  };
  // Each case has its own harness, and the files are written before start() so that the app finds
  // them as left by an earlier run. The stamps are compared with 1700000000: a cached
  // 1700000000.499 is kept and 1699999999.4 is dropped. In the third row the two pictures differ,
  // so each is judged by its own stamp.
  for (const Case& c : cases) {
    Harness h;
    h.fake.files.write("KELO/CachesImg/Profile/pf.img", test::FakeImageCodec::pngBytes(4, 4));
    h.fake.files.write("KELO/CachesImg/Profile/pb.img", test::FakeImageCodec::pngBytes(4, 4));
    h.fake.files.write("KELO/CachesImg/Profile/pf.img.stamp", c.pfStamp);
    h.fake.files.write("KELO/CachesImg/Profile/pb.img.stamp", c.pbStamp);
    h.start();
    h.fake.http.reply(0, accountReply());  // pf and pb are 1700000000
    EXPECT_EQ(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"), c.pfKept) << c.what;
    EXPECT_EQ(h.fake.files.exists("KELO/CachesImg/Profile/pb.img"), c.pbKept) << c.what;
  }
}

TEST(ConfigOnline, PercentEncodedMenuListDecodesToTwoEntries) {
  Harness h;
  h.start();
  // %C2%A6 is the separator in UTF-8, and the 2 right after it is the next entry. The decoder must
  // take two hex digits and no more: the value reads 1¦2.
  h.fake.http.reply(0, "mlist=1%C2%A62&usern=");
  EXPECT_EQ(h.state().MList, (std::vector<std::string>{"1", "2"}));
}

TEST(ConfigOnline, MenuListIsCappedAtTheTenButtons) {
  Harness h;
  h.start();
  std::string twelve = "1";
  // Builds 1¦2¦ and so on up to 12. The cap drops the entries from the end, so the last one left
  // is 10.
  for (int i = 2; i <= 12; ++i) twelve += kBar + std::to_string(i);
  h.fake.http.reply(0, accountReply(twelve));
  EXPECT_EQ(h.state().MList.size(), 10u);
  EXPECT_EQ(h.state().MList.back(), "10");
}

TEST(ConfigOnline, NoAccountLeadsToTheWelcomePages) {
  struct Case {
    std::string mlist;
    std::string apple;
    bool alternative;
  } cases[] = {{"-1", "0", false}, {"-1.0", "", false}, {"-1", "1", true}};
  // "-1.0" must count as no account just like "-1", and the alternative button appears for apple
  // "1" but not for "0" or an empty value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mlist + " apple " + c.apple);
    Harness h;
    h.start();
    AppState& app = h.state();
    ui::Node& logo = h.at("firstscreen/logo");
    h.fake.http.reply(0, wire::encodeForm({{"mlist", c.mlist}, {"apple", c.apple}}));
    EXPECT_EQ(app.welcomeshow, 1);
    EXPECT_EQ(app.firstrun, 1);
    EXPECT_EQ(app.INI, 0);
    EXPECT_TRUE(app.MList.empty());
    // The answer "no account" is not cached, so a later offline start cannot take it for a menu.
    EXPECT_EQ(h.caches().readCache("config"), std::nullopt);
    EXPECT_TRUE(registrations(h).empty());
    EXPECT_EQ(h.at("firstscreen/btnlist/over").visible, c.alternative);
    // Still 0 right after the reply; the welcome pages wait for the logo's move, which the frames
    // below play.
    EXPECT_EQ(app.FirstSc, 0);
    h.frames(100);
    // The logo ends with its centre half its own height below a tenth of the screen.
    EXPECT_FLOAT_EQ(logo.y, app.H / 10 + logo.height() / 2);
    EXPECT_EQ(logo.alpha, 1);  // portrait: the logo stays
    EXPECT_TRUE(h.at("firstscreen").visible);
    EXPECT_EQ(app.FirstSc, 1);  // the welcome pages start when the logo has moved
    EXPECT_TRUE(h.at("firstscreen/pages").visible);
  }
}

TEST(ConfigOnline, NoAccountInLandscapeFadesTheLogo) {
  test::DeviceProfile p;
  // Wider than high, which makes the device start in landscape.
  p.width = 2436;
  p.height = 1125;
  Harness h(p);
  h.start();
  h.fake.http.reply(0, "mlist=-1");
  h.frames(100);
  EXPECT_EQ(h.at("firstscreen/logo").alpha, 0);
}

TEST(ConfigOnline, NoReplyWithinTheTimeOutOpensTheMainScreensOffline) {
  Harness h;
  h.start();
  AppState& app = h.state();
  // One millisecond short of the limit nothing has happened; the next one completes 5000 and opens
  // the main screens.
  h.advance(4999);
  EXPECT_EQ(app.INI, 0);
  h.advance(1);
  EXPECT_EQ(app.OFFLINE, 1);
  EXPECT_EQ(app.INI, 1);
  EXPECT_TRUE(app.MList.empty());
  h.frames(60);
  EXPECT_FALSE(h.at("firstscreen").visible);

  EXPECT_EQ(app.tmpnowM, 1);
  // Kept to compare with after the late reply, when the dashboard must load exactly once more.
  const size_t dashboardLoads = h.fake.http.withMode(1).size();
  EXPECT_EQ(dashboardLoads, 1u);

  // The late reply is handled as usual and the screens are entered again.
  h.fake.http.reply(0, accountReply());
  EXPECT_EQ(app.OFFLINE, 0);
  EXPECT_EQ(app.MList.size(), 3u);
  EXPECT_EQ(app.tmpnowM, -1);  // the current screen opens again after the fade
  h.frames(60);
  EXPECT_EQ(app.tmpnowM, 1);
  EXPECT_EQ(h.fake.http.withMode(1).size(), dashboardLoads + 1);  // the dashboard opened again
}

TEST(ConfigOnline, ATimeOutOpensTheMainScreensWithTheCachedMenu) {
  Harness h;
  // Written before start(), in the form the app itself saves: the list, an arrow and an empty
  // second part.
  h.fake.files.write("KELO/Caches/config.cache", "1" + kBar + "2" + kBar + "4\u2192");
  h.fake.files.write("KELO/Caches/pf.cache", "somchai" + kBar + "Somchai" + kBar + "Hi" + kBar + "1" + kBar + "2");
  h.start();
  AppState& app = h.state();
  h.advance(5000);
  h.frames(60);
  EXPECT_EQ(app.OFFLINE, 1);
  EXPECT_EQ(app.MList, (std::vector<std::string>{"1", "2", "4"}));
  // The name comes from the second field of pf.cache, as no account reply has arrived.
  EXPECT_EQ(app.DISPLAYNAME, "Somchai");
  EXPECT_FALSE(h.at("pf/loadshow").visible);
  EXPECT_FALSE(h.at("firstscreen").visible);
  // Three cached entries show three buttons, and the fourth stays hidden.
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(h.at("m" + std::to_string(k)).visible) << k;
  EXPECT_FALSE(h.at("m4").visible);
  // The menu leads somewhere: the card screen opens from it.
  h.tap(h.at("m2"));
  h.frames(60);
  EXPECT_EQ(app.nowM, 2);
  EXPECT_EQ(app.tmpnowM, 2);
}

TEST(ConfigOffline, StartsFromTheCachedMenuList) {
  Harness h;
  h.fake.reachability.online = false;
  h.fake.files.write("KELO/Caches/config.cache", "1" + kBar + "2" + kBar + "4\u2192");
  h.fake.files.write("KELO/Caches/pf.cache", "somchai" + kBar + "Somchai" + kBar + "Hi" + kBar + "1" + kBar + "2");
  h.start();
  AppState& app = h.state();
  // With no connection the configuration is not even asked for, so there is no time-out to wait
  // for.
  EXPECT_TRUE(h.fake.http.withMode(0).empty());
  EXPECT_TRUE(registrations(h).empty());
  EXPECT_EQ(app.OFFLINE, 1);
  EXPECT_EQ(app.MList, (std::vector<std::string>{"1", "2", "4"}));
  EXPECT_EQ(app.INI, 1);
  // No picture indicator waits for a fetch that cannot succeed, and the cached name shows.
  EXPECT_FALSE(h.at("pf/loadshow").visible);
  EXPECT_FALSE(h.at("mainmenu/menuitem/pf/loadshow").visible);
  EXPECT_EQ(app.DISPLAYNAME, "Somchai");
  h.frames(60);
  EXPECT_FALSE(h.at("firstscreen").visible);
}

TEST(ConfigOffline, ASocialOnlyAccountStartsSignedInFromTheCache) {
  const struct {
    const char* what;
    const char* idName;
  } cases[] = {{"Facebook only", "fbid"}, {"LINE only", "lineuid"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Online: the configuration and the registration's reply write the caches.
    std::string config, pf;
    {
      // The first run lives in its own block, so its harness is gone before the second is made.
      // What passes between them is the text of the two cache files.
      Harness online;
      online.start();
      online.fake.http.reply(
          0, wire::encodeForm({{"mlist", "1" + kBar + "10"}, {c.idName, "ID-7"}, {"displayname", "Nok"}}));
      // reply() takes an index, so the distance from the first request turns the pointer into one.
      // The last registration is the one answered.
      online.fake.http.reply(registrations(online).back() - &online.fake.http.requests[0], "haspf=0");
      config = online.fake.files.read("KELO/Caches/config.cache").value_or("");
      pf = online.fake.files.read("KELO/Caches/pf.cache").value_or("");
    }
    // The next start, offline, from those caches.
    Harness h;
    h.fake.reachability.online = false;
    h.fake.files.write("KELO/Caches/config.cache", config);
    h.fake.files.write("KELO/Caches/pf.cache", pf);
    h.start();
    AppState& app = h.state();
    h.frames(60);
    // The reply held no user name, so this id from the cache is all that marks the account as
    // signed in.
    EXPECT_EQ(std::string(c.idName) == "fbid" ? app.FBID : app.LINEUID, "ID-7");
    // Opens the menu, where the settings entry and the sign-in buttons must not show together: a
    // signed-in account sees the first.
    h.menu().PFtoggle();
    h.frames(60);
    EXPECT_TRUE(h.at("mainmenu/menuitem/setting").visible) << "Settings hidden";
    EXPECT_FALSE(h.at("mainmenu/menuitem/signin").visible) << "the sign-in buttons show";
    EXPECT_TRUE(h.at("mainmenu/menuitem/info").visible);
  }
}

TEST(ConfigOffline, WithoutACacheStaysOnTheLogo) {
  Harness h;
  h.fake.reachability.online = false;
  h.start();
  AppState& app = h.state();
  // Stops the test here if no alert came, because the next line reads the first one.
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  const test::FakeDialogs::Shown& alert = h.fake.dialogs.shown[0];
  EXPECT_EQ(alert.kind, test::FakeDialogs::Shown::Kind::Alert);
  EXPECT_EQ(alert.title, "No internet connection");
  EXPECT_EQ(alert.message, "ไม่พบสัญญาณอินเทอร์เน็ต");
  EXPECT_EQ(alert.cancelLabel, "Close");
  h.fake.dialogs.cancel();
  // Four times the start-up limit of 5000 ms, so a time-out left running would show itself as a
  // request or a second alert.
  h.run(20'000);
  EXPECT_TRUE(h.fake.http.requests.empty());  // nothing retries
  EXPECT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(app.OFFLINE, 1);
  EXPECT_EQ(app.INI, 0);
  EXPECT_TRUE(h.at("firstscreen").visible);
  EXPECT_TRUE(h.at("firstscreen/logo").visible);
  // y grows downwards, so a value of at least H keeps the bar below the screen's edge.
  EXPECT_GE(h.at("bar").y, app.H);  // the chrome stays parked
}

TEST(Reconfig, MenuReplyEntersTheMainScreensAndNoneChangesNothing) {
  Harness h;
  h.start();
  AppState& app = h.state();
  h.fake.http.reply(0, "mlist=-1");
  // The test needs the welcome state first, since RECONFIG is to lead out of it.
  ASSERT_EQ(app.welcomeshow, 1);

  h.ops().call("RECONFIG");
  ASSERT_EQ(h.fake.http.withMode(0).size(), 2u);
  // Requests are numbered in the order they were sent: 0 was the start, 1 is this RECONFIG and 2
  // the next one.
  h.fake.http.reply(1, "mlist=-1");
  // Another "no account" answer leaves the welcome state as it was.
  EXPECT_EQ(app.welcomeshow, 1);
  EXPECT_EQ(app.INI, 0);

  h.ops().call("RECONFIG");
  h.advance(10'000);  // no time-out of its own
  EXPECT_EQ(app.INI, 0);
  h.fake.http.reply(2, accountReply("1" + kBar + "5"));
  EXPECT_EQ(app.MList, (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(app.welcomeshow, 0);
  EXPECT_EQ(app.INI, 1);
  EXPECT_EQ(app.USERN, "somchai");
  // A menu that arrives this way is cached like one from the start, so the next offline start can
  // use it.
  EXPECT_EQ(h.caches().readCache("config"), "1" + kBar + "5\u2192");
}

TEST(UpdateMenu, ReplyRefreshesTheMenuAndAccountNames) {
  Harness h;
  h.start();
  AppState& app = h.state();
  h.fake.http.reply(0, accountReply());
  // Differs from both the 3 of the first reply and the 99 of the next, so an overwrite would be
  // seen.
  app.pfing = 7;
  // Set by hand so that the reply has something to put back to 0.
  app.OFFLINE = 1;
  h.ops().call("UPDATEMENU");
  // The request just sent is the last in the list; earlier ones include the registration and the
  // start.
  const size_t i = h.fake.http.requests.size() - 1;
  EXPECT_EQ(h.fake.http.requests[i].field("mode"), "0");
  h.fake.http.reply(i, wire::encodeForm({{"mlist", "1" + kBar + "2"}, {"usern", "new"}, {"pfing", "99"}}));
  EXPECT_EQ(app.OFFLINE, 0);
  EXPECT_EQ(app.MList.size(), 2u);
  EXPECT_EQ(app.USERN, "new");
  EXPECT_EQ(app.pfing, 7);  // counts are not part of this reply's fields
}

TEST(UpdateMenu, NoReplyRunsTheStartUpTimeOutStep) {
  Harness h;
  h.start();
  AppState& app = h.state();
  h.fake.http.reply(0, accountReply());
  // Lets the main screens open first, so tmpnowM has left -1 before the time-out is tested.
  h.frames(60);
  h.ops().call("UPDATEMENU");
  h.advance(5000);
  EXPECT_EQ(app.OFFLINE, 1);
  // The time-out step marks the current screen to be opened again, as after a late reply at the
  // start.
  EXPECT_EQ(app.tmpnowM, -1);
}

TEST(ConfigValues, NoneIsComparedAsANumber) {
  EXPECT_TRUE(Config::isNone("-1"));
  EXPECT_TRUE(Config::isNone("-1.0"));
  EXPECT_FALSE(Config::isNone(""));
  EXPECT_FALSE(Config::isNone("1"));
  // The whole text must be a number: "-1x" begins with -1 but does not count as none.
  EXPECT_FALSE(Config::isNone("-1x"));
  // An empty text is not "none", yet its list has no entries; it must not become one empty entry.
  EXPECT_TRUE(Config::menuList("").empty());
  EXPECT_EQ(Config::menuList("7").size(), 1u);
}

}  // namespace
}  // namespace kelo
