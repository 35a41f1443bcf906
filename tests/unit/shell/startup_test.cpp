// Start-up: density correction, language and calendar, device facts, settings, the parked
// chrome, and the reset of the user state.
#include <gtest/gtest.h>

#include <cmath>

#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/app_state.h"
#include "shell/tilt_parallax.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::DeviceProfile;
using test::Harness;

// Fields left unset here keep the DeviceProfile defaults. Brand defaults to Apple because start-up
// behaves differently by brand, so cases for other devices have to name theirs.
DeviceProfile screen(double dpi, int w, int h, std::string brand = "Apple") {
  DeviceProfile p;
  p.dpi = dpi;
  p.width = w;
  p.height = h;
  p.brand = std::move(brand);
  return p;
}

// Two independent factors multiply into MUL. The 463 dpi cases bring in 401/463, about 0.866, and
// a short side below 1000 divides by 1.8, so a screen with both gets about 0.481. Exactly 1000 is
// not below the limit and keeps 1.0. The short side is the smaller of width and height, so 1280 by
// 720 counts as 720.
TEST(StartUp, DensityCorrectionGivesTheScaleFactor) {
  struct Case {
    const char* what;
    DeviceProfile profile;
    double mul;
  } cases[] = {
      {"463 dpi, short side 1125", screen(463, 1125, 2436), 401.0 / 463.0},
      {"320 dpi, short side 720", screen(320, 720, 1280, "samsung"), 1 / 1.8},
      {"short side exactly 1000", screen(320, 1000, 1600, "samsung"), 1.0},
      {"landscape, short side 720", screen(320, 1280, 720, "samsung"), 1 / 1.8},
      {"both corrections", screen(463, 720, 1560, "samsung"), 401.0 / 463.0 / 1.8},
  };
  for (const Case& c : cases) {
    Harness h(c.profile);
    h.start();
    EXPECT_NEAR(h.state().MUL, c.mul, 1e-5) << c.what;
    EXPECT_NEAR(h.state().CLICKLIMIT, 20 * c.mul, 1e-4) << c.what;
    EXPECT_EQ(h.state().realw, std::min(c.profile.width, c.profile.height)) << c.what;
  }
  Harness small(screen(320, 720, 1280, "samsung"));
  small.start();
  // The tap limit is 20 scaled by MUL: 20 / 1.8 is 11.11, hence the tolerance around 11.1. DPI is
  // divided by the same 1.8 and ends near 177.8.
  EXPECT_NEAR(small.state().CLICKLIMIT, 11.1, 0.02);
  EXPECT_NEAR(small.state().DPI, 320 / 1.8, 1e-9);
}

// The two flags come from different inputs and must not influence each other: LANG from the
// language code, YEARTHAI from the calendar in the locale id. An English phone with the Buddhist
// calendar therefore gives 0 and 1. The code is matched by case, so "TH" stays at 0, and a Thai
// region without a calendar part does not switch the year.
TEST(StartUp, LanguageAndBuddhistCalendarFollowTheLocale) {
  struct Case {
    std::string language;
    std::string localeId;
    int lang;
    int yearThai;
  } cases[] = {
      {"th", "th_TH@calendar=buddhist", 1, 1},
      {"th", "th_TH", 1, 0},
      {"en", "en_TH@calendar=buddhist", 0, 1},
      {"en", "en_US", 0, 0},
      {"", "", 0, 0},
      {"TH", "th_TH@calendar=gregorian", 0, 0},
      {"ja", "ja_JP@calendar=japanese", 0, 0},
  };
  for (const Case& c : cases) {
    DeviceProfile p;
    p.language = c.language;
    p.localeId = c.localeId;
    Harness h(p);
    h.start();
    EXPECT_EQ(h.state().LANG, c.lang) << c.language << " " << c.localeId;
    EXPECT_EQ(h.state().YEARTHAI, c.yearThai) << c.localeId;
    // The server has to learn the language with the very first request, so LANG must be settled
    // before that request is built. at(0) throws, and so fails the test, when start-up sent
    // nothing.
    EXPECT_EQ(h.fake.http.requests.at(0).field("lang"), std::to_string(c.lang));
  }
}

TEST(StartUp, ReadsTheDeviceFactsAndSettings) {
  // The facts go into the fake between construction and start(), because start() is what copies
  // them into the app's fields.
  Harness h;
  h.fake.device.deviceFacts.uid = "VENDOR-1";
  h.fake.device.deviceFacts.name = "Somchai's phone";
  h.fake.device.deviceFacts.model = "X1";
  h.fake.device.deviceFacts.country = "TH";
  h.start();
  AppShell& app = *h.app;
  EXPECT_EQ(app.UID, "VENDOR-1");
  EXPECT_EQ(app.Dname, "Somchai's phone");
  EXPECT_EQ(app.Dmodel, "X1");
  EXPECT_EQ(app.Dcountry, "TH");
  EXPECT_EQ(app.Dbrand, "Apple");
  EXPECT_EQ(app.VER, "1.0.0");
  EXPECT_EQ(app.NETOUT, 5);
  EXPECT_EQ(app.CACHETIME, 60);
  EXPECT_EQ(app.PREFIX, "KELO");
  EXPECT_EQ(app.SERVERPATH, "http://school.test/");
  EXPECT_EQ(app.SANDBOX, 0);
  EXPECT_EQ(app.MONTH.at(0), "January");
  EXPECT_EQ(app.MONTHTH.at(11), "ธันวาคม");
  EXPECT_EQ(app.firstrun, 0);
  EXPECT_EQ(app.welcomeshow, 0);
  EXPECT_EQ(app.INI, 0);
  EXPECT_EQ(app.tmpnowM, -1);
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.W, 1125);
  EXPECT_EQ(app.H, 2436);
  EXPECT_TRUE(h.fake.device.awake);
  EXPECT_TRUE(h.fake.device.statusLight);
  EXPECT_TRUE(h.fake.device.statusImmersive);
  EXPECT_EQ(h.fake.facebook.appId, "FBAPP");
  EXPECT_EQ(app.NOTITYPE, 1);
  EXPECT_TRUE(h.fake.push.foreground);
  EXPECT_EQ(app.link.requestCore, "http://school.test/App_Core.php");
  EXPECT_EQ(app.link.requestUpload, "http://school.test/App_Upload.php");
  // Apple: the configuration request goes out at once, with the device's identity.
  ASSERT_EQ(h.fake.http.requests.size(), 1u);
  EXPECT_EQ(h.fake.http.requests[0].field("uid"), "VENDOR-1");
}

TEST(StartUp, SandboxUsesTheFixedIdentityAndFetchesOnAnyDevice) {
  BuildSettings build = Harness::testBuild();
  build.sandbox = 1;
  Harness h(screen(320, 1080, 1920, "google"), build);
  // The device id differs from the sandbox id on purpose, so the expectations below can only hold
  // if the fixed identity replaces it both in the state and in the request.
  h.fake.device.deviceFacts.uid = "VENDOR-2";
  h.fake.push.impl = "FCM";
  h.fake.permissions.current = platform::PermissionStatus::Granted;
  h.start();
  EXPECT_EQ(h.state().SANDBOX, 1);
  EXPECT_EQ(h.state().UID, "SANDBOX-UID");
  EXPECT_EQ(h.state().NOTITYPE, 2);               // not the Apple service
  ASSERT_EQ(h.fake.http.withMode(0).size(), 1u);  // granted permissions start no second fetch
  EXPECT_EQ(h.fake.http.requests[0].field("uid"), "SANDBOX-UID");
}

// Parked parts wait just outside the screen. The menu sits 500 scaled units above the top and the
// bar as far below the bottom, while pf and qr stand a plain 100 past the right edge, at 1225 on
// this 1125 wide screen. Scaling the 100 as well would break the check.
TEST(StartUp, ParksTheChromeAndSetsThePerspective) {
  Harness h;
  h.start();
  AppShell& app = *h.app;
  EXPECT_FLOAT_EQ(app.mainmenu.y, -500 * app.MUL);
  EXPECT_FLOAT_EQ(app.bar.y, app.H + 500 * app.MUL);
  EXPECT_FLOAT_EQ(app.pf.x, app.W + 100);
  EXPECT_FLOAT_EQ(app.qr.x, app.W + 100);
  EXPECT_EQ(h.stage.fieldOfView, 15);
  // The projection centre is fixed and does not follow the screen, whose own middle would be 562.5
  // by 1218.
  EXPECT_EQ(h.stage.projectionCenter.x, 540);
  EXPECT_EQ(h.stage.projectionCenter.y, 960);
  // Only the presence of the two handlers is checked; neither is called here.
  EXPECT_TRUE(h.stage.onResize);
  EXPECT_TRUE(h.fake.device.orientationHandler);
  EXPECT_FALSE(app.nonet.visible);
  EXPECT_FALSE(app.coverall.visible);
  EXPECT_FALSE(app.pop.visible);
  EXPECT_FALSE(app.account.visible);
  EXPECT_FALSE(app.covermain.visible);
  for (const char* screen : {"dash", "card", "time", "habit", "classroom", "profile", "setting"}) {
    EXPECT_FALSE(app.node(screen).visible) << screen;
  }
  // The first screen shows its logo.
  EXPECT_TRUE(app.firstscreen.visible);
  EXPECT_TRUE(h.at("firstscreen/logo").visible);
}

// No turn event is sent after start(), so ORI has to come from the orientation the device already
// has. The axes are swapped before they are limited: upright, the roll of -60 is cut to -50, but
// on its side the same -60 becomes the pitch, whose limit is 120, and passes unchanged.
TEST(StartUp, ADeviceStartedOnItsSideSwapsTheTiltAxesAtOnce) {
  const struct {
    platform::Orientation orientation;
    int ori;
    double pitch, roll;  // of the reading "20|-60"
  } cases[] = {
      {platform::Orientation::Portrait, 0, 20, -50},
      {platform::Orientation::LandscapeLeft, 2, -60, 20},
      {platform::Orientation::LandscapeRight, 3, -60, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ori);
    // Orientations 2 and 3 are the landscape ones, so the profile's width and height trade places
    // to match the turned device.
    const bool side = c.ori >= 2;
    Harness h(screen(463, side ? 2436 : 1125, side ? 1125 : 2436));
    h.fake.device.turned = c.orientation;
    h.start();
    AppShell& app = *h.app;
    EXPECT_EQ(app.ORI, c.ori);
    app.nowM = 100;
    app.call("gylo", "20|-60");
    EXPECT_DOUBLE_EQ(app.tilt.GYLO_pitch, c.pitch);
    EXPECT_DOUBLE_EQ(app.tilt.GYLO_roll, c.roll);
  }
}

TEST(StartUp, DumpShowsTheStateAReaderNeeds) {
  Harness h;
  h.start();
  const auto state = h.app->describeState();
  // A missing name is recorded with ADD_FAILURE, which does not end the test, so a single run
  // reports all the names that are absent. The empty string only gives the lambda something to
  // return.
  auto value = [&](const std::string& name) {
    for (const auto& [k, v] : state) {
      if (k == name) return v;
    }
    ADD_FAILURE() << "no " << name << " in the dump";
    return std::string();
  };
  for (const char* name : {"nowM", "tmpnowM", "MList", "INI", "OFFLINE", "LANG", "YEARTHAI", "MUL", "W", "H", "TOPH",
                           "UID", "welcomeshow", "firstrun", "PERMISSION", "RunLatest", "LoadBYPASS", "nonet"}) {
    // The result is dropped because only the presence of the name matters here; a few values are
    // compared below.
    value(name);
  }
  EXPECT_EQ(value("MList"), "[]");
  EXPECT_EQ(value("W"), "1125");
  EXPECT_EQ(value("OFFLINE"), "0");
}

// Each field that has to change first gets a value other than its reset value, otherwise a reset
// that skipped it would go unnoticed. FACEIDON and firstrun are set to 0 because they reset to 1,
// unlike pfing and pfer, which go back to 0.
TEST(StartUp, ClearIniResetsEveryUserStateField) {
  Harness h;
  h.start();
  AppShell& app = *h.app;
  app.nowM = 4;
  app.PARA = "2";
  app.MList = {"1", "2", "4"};
  app.THEME = 3;
  app.INI = 1;
  // The same list of text fields appears again after the reset. A new user field belongs in both:
  // set only, it is never checked; checked only, it may pass because it was empty all along.
  for (std::string* f :
       {&app.FBID, &app.Uname, &app.Ulname, &app.Uemail, &app.TOKEN, &app.USERN, &app.PWD, &app.LINEUID,
        &app.LINEDISPLAY, &app.LINEMSG, &app.SOCIALIMG, &app.DISPLAYNAME, &app.DISPLAYMSG, &app.MD5PWD}) {
    *f = "set";
  }
  app.FACEIDON = 0;
  app.pfing = 3;
  app.pfer = 9;
  app.tmpnowM = 4;
  app.firstrun = 0;
  app.UID = "KEEP";
  app.OFFLINE = 0;

  app.CLEARINI();
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.PARA, "");
  EXPECT_TRUE(app.MList.empty());
  EXPECT_EQ(app.THEME, 1);
  EXPECT_EQ(app.INI, 0);
  for (std::string* f :
       {&app.FBID, &app.Uname, &app.Ulname, &app.Uemail, &app.TOKEN, &app.USERN, &app.PWD, &app.LINEUID,
        &app.LINEDISPLAY, &app.LINEMSG, &app.SOCIALIMG, &app.DISPLAYNAME, &app.DISPLAYMSG, &app.MD5PWD}) {
    EXPECT_EQ(*f, "");
  }
  EXPECT_EQ(app.FACEIDON, 1);
  EXPECT_EQ(app.pfing, 0);
  EXPECT_EQ(app.pfer, 0);
  EXPECT_EQ(app.tmpnowM, -1);
  EXPECT_EQ(app.firstrun, 1);
  // Nothing else.
  EXPECT_EQ(app.UID, "KEEP");
  EXPECT_EQ(app.OFFLINE, 0);
}

}  // namespace
}  // namespace kelo
