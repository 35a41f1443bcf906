// Account removal: the wipe of the app's folder, the user state, mode 2003 and the return to
// the welcome pages, with and without a reply.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/welcome.h"
#include "server/config.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::Harness;

// Signed in on the main screens, with caches and pictures in the app's folder and files of
// others beside it.
struct RemovalTest : ::testing::Test {
  RemovalTest() {
    h.start();
    h.fake.http.reply(0, wire::encodeForm({{"mlist", "1¦2¦4"}, {"usern", "nok"}, {"displayname", "Nok"}}));
    h.frames(200);
    app.NOTITOKEN = "tok-1";
    for (const char* f : {"KELO/Caches/dash.cache", "KELO/Caches/config.cache", "KELO/CachesImg/Profile/pf.img",
                          "KELO/CachesImg/stdPic/12005.png", "KELO/notes.txt"}) {
      h.fake.files.write(f, "x");
    }
    h.fake.files.write(".vendor-id", "VENDOR-1\n");
    h.fake.files.write("Other/keep.txt", "mine");
    h.fake.facebook.open = true;
  }
  void remove() {
    h.ops().call("REMOVEACCOUNT");
    h.deliver();
  }
  const test::HttpRequest* removal() const {
    const auto sent = h.fake.http.withMode(2003);
    return sent.empty() ? nullptr : sent.back();
  }
  size_t index(const test::HttpRequest* r) const { return static_cast<size_t>(r - h.fake.http.requests.data()); }

  Harness h;
  AppState& app = h.state();
};

TEST_F(RemovalTest, WipesEveryFileOfTheAppsFolderAndNothingOutsideIt) {
  ASSERT_EQ(app.INI, 1);
  remove();
  EXPECT_FALSE(h.fake.files.exists("KELO"));
  // Looks at the disk itself, so an empty folder left behind would fail the test as well.
  EXPECT_FALSE(std::filesystem::exists(h.fake.files.full("KELO")));
  EXPECT_EQ(h.fake.files.read(".vendor-id"), "VENDOR-1\n");
  EXPECT_EQ(h.fake.files.read("Other/keep.txt"), "mine");
}

TEST_F(RemovalTest, ClearsTheUserStateAndKeepsTheDeviceAndItsPushRegistration) {
  // A copy, taken first, so that the later comparison is with the value from before the removal.
  const std::string uid = app.UID;
  remove();
  EXPECT_EQ(app.INI, 0);
  EXPECT_EQ(app.firstrun, 1);
  EXPECT_EQ(app.welcomeshow, 1);
  EXPECT_TRUE(app.MList.empty());
  EXPECT_TRUE(app.USERN.empty());
  EXPECT_TRUE(app.DISPLAYNAME.empty());
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.tmpnowM, -1);
  EXPECT_EQ(app.UID, uid);
  EXPECT_EQ(app.NOTITOKEN, "tok-1");
  EXPECT_EQ(h.fake.facebook.logouts, 1);
  EXPECT_FALSE(h.fake.facebook.open);
  // LINE is logged out although this fixture never signed in with it: the removal does not depend
  // on which service was used.
  EXPECT_EQ(h.fake.line.logouts, 1);
  const test::HttpRequest* r = removal();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->field("uid"), uid);
  EXPECT_EQ(r->field("lang"), "0");
}

TEST_F(RemovalTest, TheReplyBringsBackTheWelcomePagesFromPageOneWithTheChromeParked) {
  app.FirstSc = 3;
  remove();
  h.frames(60);
  EXPECT_FALSE(h.at("firstscreen").visible);  // until the reply
  for (const char* s : {"dash", "card", "setting", "profile"}) EXPECT_FALSE(h.at(s).visible) << s;
  EXPECT_FLOAT_EQ(h.at("mainmenu").y, -500 * app.MUL);
  EXPECT_FLOAT_EQ(h.at("bar").y, app.H + 500 * app.MUL);

  h.fake.http.reply(index(removal()), "ret=1");
  h.frames(300);
  EXPECT_TRUE(h.at("firstscreen").visible);
  EXPECT_FLOAT_EQ(h.at("firstscreen").alpha, 1);
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  h.advance(app.NETOUT * 1000);
  EXPECT_TRUE(h.fake.dialogs.shown.empty()) << "answered: no alert later";
  EXPECT_EQ(app.FirstSc, 1);
  EXPECT_EQ(h.kelo->welcome.parts.dots[0]->face(), 2);
  EXPECT_EQ(h.kelo->welcome.parts.dots[1]->face(), 1);
  EXPECT_TRUE(h.kelo->welcome.parts.btnlist->visible);
  EXPECT_TRUE(h.at("pf/imgplace").children().empty());
}

TEST_F(RemovalTest, WithoutAReplyTheWelcomePagesReturnAfterTheTimeOutAndALateReplyChangesNothing) {
  remove();
  h.advance(app.NETOUT * 1000 - 1);
  EXPECT_FALSE(h.at("firstscreen").visible);
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  h.advance(1);
  h.frames(300);
  EXPECT_TRUE(h.at("firstscreen").visible);
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(h.fake.dialogs.shown[0].title, "No internet connection");
  EXPECT_EQ(app.FirstSc, 1);
  h.kelo->welcome.parts.dots[0]->setFace(1);
  h.fake.http.reply(index(removal()), "ret=1");
  h.frames(10);
  EXPECT_EQ(h.kelo->welcome.parts.dots[0]->face(), 1);  // not started over a second time
}

TEST_F(RemovalTest, TheSheetsConfirmationRunsTheRemoval) {
  h.fake.biometrics.available = false;
  app.FACEIDAfter = 5;
  h.ops().call("FACEID");
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  h.fake.dialogs.cancel();
  EXPECT_EQ(removal(), nullptr);
  EXPECT_TRUE(h.fake.files.exists("KELO/Caches/dash.cache"));
  app.FACEIDAfter = 5;
  h.ops().call("FACEID");
  h.fake.dialogs.choose(1);
  h.deliver();
  EXPECT_NE(removal(), nullptr);
  EXPECT_FALSE(h.fake.files.exists("KELO"));
}

TEST_F(RemovalTest, RepliesAndPicturesOfTheAccountThatArriveLaterWriteNothingAndLeadNowhere) {
  // A dashboard load, a configuration and a picture of the account are still out.
  app.tmpnowM = -1;
  app.nowM = 1;
  h.ops().call("callmenu");
  h.config().RECONFIG();
  ui::Node& box = h.at("pf/imgplace");
  h.images().show(box, PictureKind::StudentPhoto, "12005", 100, 100, LoadStyle::Quiet);
  const size_t out = h.fake.http.requests.size();
  remove();
  for (size_t i = 0; i < out; ++i) {
    const test::HttpRequest& r = h.fake.http.requests[i];
    if (r.answered) continue;
    if (r.kind == test::HttpRequest::Kind::Get) {
      h.fake.http.reply(i, test::FakeImageCodec::pngBytes(4, 4));
    } else if (r.field("mode") == "0") {
      h.fake.http.reply(i, wire::encodeForm({{"mlist", "1¦2¦4"}, {"usern", "nok"}}));
    } else {
      h.fake.http.reply(i, wire::encodeForm({{"dash", "1"}, {"dashvar", "x"}}));
    }
  }
  h.frames(120);
  EXPECT_FALSE(h.fake.files.exists("KELO"));
  EXPECT_EQ(app.INI, 0);
  EXPECT_TRUE(app.MList.empty());
  EXPECT_TRUE(box.children().empty());
}

TEST_F(RemovalTest, ARestartAfterRemovalIsANewDevice) {
  remove();
  // Offline, nothing is left to start from: the no-network alert and the logo.
  Harness offline;
  std::filesystem::copy(h.fake.files.full(""), offline.fake.files.full(""),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  offline.fake.reachability.online = false;
  offline.start();
  ASSERT_EQ(offline.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(offline.fake.dialogs.shown[0].title, "No internet connection");
  EXPECT_EQ(offline.state().INI, 0);
  // Online, a configuration "-1" leads to the welcome pages.
  Harness online;
  online.start();
  online.fake.http.reply(0, "mlist=-1&apple=0");
  online.frames(300);
  EXPECT_EQ(online.state().welcomeshow, 1);
  EXPECT_EQ(online.state().FirstSc, 1);
}

}  // namespace
}  // namespace kelo
