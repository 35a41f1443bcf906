// Menu: bottom menu buttons, screen switching, the return after a card change, drop-down menu.
#include <gtest/gtest.h>

#include "cards/cards.h"
#include "profile/profile.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/theme.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::Harness;

// The main screens in use with `list` as the bottom menu, as after the configuration.
void mainScreens(Harness& h, std::vector<std::string> list) {
  AppShell& app = *h.app;
  // DPI equal to the device's density makes MUL 1. The list and INI have to be set before
  // configaction() builds the buttons from them and resize() places the chrome; the frames let the
  // slides end.
  app.DPI = h.fake.device.density;
  app.MList = std::move(list);
  app.INI = 1;
  h.at("dash").visible = false;     // as start-up leaves it
  app.firstscreen.visible = false;  // as entering the main screens leaves it
  app.menu.configaction();
  app.layout.resize();
  h.frames(60);
}

// The server answers the profile's request (mode 100) with an empty profile.
void answerProfile(Harness& h) {
  // Requests of other modes get std::nullopt, so this responder answers nothing but the profile's
  // own request.
  h.fake.http.responder = [](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.field("mode") != "100") return std::nullopt;
    return platform::HttpResult{200, "profilevar=&profilelist=", ""};
  };
}

// The icon has two levels of faces. The outer face number is the screen code of the button's
// entry, so it tells which icon is on show.
int iconFace(AppShell& app, int k) { return app.menuButton(k).child("icon")->face(); }
// The inner face, inside the icon picked by the code, is 1 for plain and 2 for the marked entry.
int iconState(AppShell& app, int k) { return app.menuButton(k).child("icon")->shownFace()->face(); }

const char* const kScreens[] = {"dash", "card", "time", "habit", "classroom", "profile", "setting"};

// Adds each visibility as 0 or 1 over the seven screens. A result of 1 proves that the screen left
// behind was really hidden, which a check of the new screen alone would miss.
int shownScreens(Harness& h) {
  int n = 0;
  for (const char* s : kScreens) n += h.at(s).visible;
  return n;
}

// A code in the list gives its position counted from 1, so code 4 in 1, 2, 4, 5 gives 3. A code
// that is absent comes back negated, 7 as -7, except 100, the profile, which gives 0.
TEST(Findmenu, PositionOrNegativeCode) {
  Harness h;
  AppShell& app = *h.app;
  app.MList = {"1", "2", "4", "5"};
  EXPECT_EQ(app.menu.findmenu(1), 1);
  EXPECT_EQ(app.menu.findmenu(4), 3);
  EXPECT_EQ(app.menu.findmenu(7), -7);
  EXPECT_EQ(app.menu.findmenu(100), 0);
  EXPECT_EQ(app.menu.findmenu(10), -10);
}

TEST(BottomMenu, ShowsOneButtonPerEntryWithItsIcon) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "2", "4", "5"});
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(app.menuButton(k).visible, k <= 4) << k;
  EXPECT_EQ(iconFace(app, 1), 1);
  // Button 3 holds the entry "4", so its icon follows the code in the list and not the button's
  // position.
  EXPECT_EQ(iconFace(app, 3), 4);
  EXPECT_EQ(iconState(app, 1), 2);  // nowM 1 is marked
  EXPECT_EQ(iconState(app, 2), 1);
}

TEST(BottomMenu, PressOpensTheEntrysScreenAndMarksItsButton) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "2", "4", "5"});
  // The attendance screen's request, answered with an empty list.
  h.fake.http.responder = [](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.field("mode") != "4") return std::nullopt;
    return platform::HttpResult{200, "timelist=0%C2%A6&timevar=", {}};
  };
  // tmpnowM holds the code of the screen on show. Set to 1, it makes the press on the third
  // button, code 4, a real change of screen. The haptics log is cleared next so that only this
  // press is counted.
  app.tmpnowM = 1;
  h.fake.haptics.log.clear();
  h.press("m3");
  EXPECT_EQ(app.nowM, 4);
  EXPECT_EQ(app.tmpnowM, 4);
  // The press's impact and the one of the screen's request spinner.
  EXPECT_EQ(h.fake.haptics.count("impact"), 2);
  EXPECT_EQ(iconState(app, 3), 2);
  EXPECT_EQ(iconState(app, 1), 1);
  h.frames(60);
  EXPECT_TRUE(h.at("time").visible);
  // The screen slides in and rests GAPTOP below TOPH, the line under the top bar.
  EXPECT_FLOAT_EQ(h.at("time").y, app.TOPH + app.GAPTOP);

  // The current screen's button again: nothing.
  h.release();
  h.fake.haptics.log.clear();
  // tmpnowM is already 4, so the press is dropped before it gives a haptic or reloads the screen.
  h.press("m3");
  EXPECT_EQ(h.fake.haptics.count("impact"), 0);
  h.frames(60);
  EXPECT_TRUE(h.at("time").visible);
}

TEST(BottomMenu, NotYetOpenCodesShowTheAlertEveryTimeOverTheCurrentScreen) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "10", "3", "6", "8"});
  app.nowM = 10;
  // -1 matches no screen code, so callmenu() sees a change and opens the screen of nowM, here the
  // settings with code 10.
  app.tmpnowM = -1;
  app.menu.callmenu();
  h.frames(60);
  ASSERT_TRUE(h.at("setting").visible);
  // Buttons 3, 4 and 5 carry the codes 3, 6 and 8. Button 3 is tapped twice on purpose: tmpnowM
  // must go back to 10 after the alert, because if it stayed at 3 the second tap would count as
  // the current screen and show nothing. Four taps so give four dialogs.
  for (int k : {3, 3, 4, 5}) {
    h.tap("m" + std::to_string(k));
    h.frames(60);
    EXPECT_EQ(app.tmpnowM, 10);
    EXPECT_EQ(app.nowM, 10);
    EXPECT_TRUE(h.at("setting").visible) << "the settings screen stays behind the alert";
  }
  EXPECT_EQ(h.fake.dialogs.shown.size(), 4u);
  for (const auto& d : h.fake.dialogs.shown) {
    EXPECT_EQ(d.title, "Sorry, this feature is not available for your account yet");
  }
  // The alerts must leave exactly the settings screen visible, with no half opened screen beside
  // it.
  EXPECT_EQ(shownScreens(h), 1);
  // Every other screen stays reachable after the alert.
  h.tap("m1");
  h.frames(60);
  EXPECT_EQ(app.tmpnowM, 1) << "the dashboard opened";
  EXPECT_FALSE(h.at("setting").visible);
}

// The spinner and the timer belong to a request of the screen being left. Both must go with the
// press itself, or the time-out could fire over the new screen; no frames or timer steps run
// before the checks.
TEST(BottomMenu, SwitchingHidesTheSpinnerAndCancelsTheTimeOut) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "10"});
  app.tmpnowM = 1;
  app.overlays.ReloadShow(12);
  app.link.ReloadIntv = h.fake.timers.once(5000, [] {});
  h.press("m2");
  EXPECT_TRUE(app.reload.children().empty());
  EXPECT_FALSE(h.fake.timers.pending(app.link.ReloadIntv));
}

TEST(Backtofunc, CardChangeOnTheCardScreenReopensItOnTheCard) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "2"});
  app.link.prepareCore();
  h.fake.http.responder = [](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.field("mode") != "2") return std::nullopt;
    const std::string card = "Miss Suda Rakdee¯Kelo School¯M.3/2-15|512|45|2";
    // The same card record is sent three times so that card number 2 is within the list. The
    // list's parts are divided by ¦ and begin with "0" and the update text; the cards come after
    // these two.
    return platform::HttpResult{
        200,
        wire::encodeForm({{"cardlist", "0¦Updated today¦" + card + "¦" + card + "¦" + card}, {"cardvar", "██"}}),
        {}};
  };
  app.nowM = 2;
  app.tmpnowM = 2;
  // backfunc asks for the return after a card change and backfuncpara carries the card to show.
  // The screen code 2 in nowM and tmpnowM makes BACKTOFUNC() reopen the card screen, though it is
  // the current one already.
  app.menu.backfunc = 1;
  app.menu.backfuncpara = "2";
  app.menu.BACKTOFUNC();
  EXPECT_EQ(app.tmpnowM, 2);  // reopened: CARDINI marked the menu
  // The bypass was taken: fetched, not drawn from the cache.
  EXPECT_EQ(app.caches.LoadBYPASS, 0);
  ASSERT_EQ(h.fake.http.withMode(2).size(), 1u);
  // The reply is handed over only here; the card number and the visible screen are therefore
  // checked after it and after the frames.
  h.deliver();
  h.frames(60);
  EXPECT_EQ(h.kelo->cards.nowsecard, 2);
  EXPECT_TRUE(h.at("card").visible);
  // Both fields are emptied after use, so that a later return does not repeat this one.
  EXPECT_EQ(app.menu.backfunc, 0);
  EXPECT_EQ(app.menu.backfuncpara, "");
}

TEST(Backtofunc, CardChangeOnTheProfileOnlyRefreshesTheMenu) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "2"});
  answerProfile(h);
  h.kelo->profile.PROFILEINI();
  h.frames(60);
  // A third entry is added after the menu was built with two. BACKTOFUNC has to rebuild the
  // buttons for the third one to appear, while the profile, code 100, stays open without a reload
  // or a haptic.
  app.MList = {"1", "2", "4"};
  app.menu.backfunc = 1;
  h.fake.haptics.log.clear();
  app.call("BACKTOFUNC");
  h.frames(60);
  EXPECT_TRUE(app.menuButton(3).visible);
  EXPECT_EQ(app.nowM, 100);
  EXPECT_EQ(app.caches.LoadBYPASS, 0);
  EXPECT_EQ(h.fake.haptics.count("impact"), 0);
  EXPECT_TRUE(h.at("profile").visible);
  EXPECT_EQ(shownScreens(h), 1);
  EXPECT_EQ(app.menu.backfunc, 0);
}

// Opening moves the top bar down by 440 and shows the panel, half darkens the screens behind,
// fades the logo out and sends pf and qr past the right edge. Closing has to undo each of these,
// so the second half of the test reads the same nodes at their resting places.
TEST(DropDown, OpensAndClosesWithTheProfileButton) {
  Harness h;
  AppShell& app = *h.app;
  app.Dbrand = "Apple";
  mainScreens(h, {"1", "2"});
  ui::Node& panel = app.menu.menuitem();
  EXPECT_FALSE(panel.visible);
  EXPECT_FLOAT_EQ(app.pf.x, 350);
  h.tap("pf");
  EXPECT_EQ(app.menu.PFon, 1);
  // The log's order matters: the tap gives the selection tick first and the impact after it.
  EXPECT_EQ(h.fake.haptics.log, (std::vector<std::string>{"selection", "impact"}));
  h.frames(60);
  EXPECT_TRUE(panel.visible);
  EXPECT_FLOAT_EQ(panel.y, 300);
  EXPECT_FLOAT_EQ(panel.alpha, 1);
  EXPECT_FLOAT_EQ(app.covermain.alpha, 0.5f);
  EXPECT_FLOAT_EQ(app.mainmenu.y, 440 * app.MUL);
  EXPECT_FLOAT_EQ(app.menu.logo().alpha, 0);
  EXPECT_GT(app.pf.x, app.W);
  EXPECT_GT(app.qr.x, app.W);

  // A release on the cover closes it.
  h.press(app.W / 2, app.H - 400);
  h.release();
  // PFon falls with the release, while the panel and the cover stay visible until their motion has
  // ended; hence the frames before the next checks.
  EXPECT_EQ(app.menu.PFon, 0);
  h.frames(60);
  EXPECT_FALSE(panel.visible);
  EXPECT_FALSE(app.covermain.visible);
  EXPECT_FLOAT_EQ(app.mainmenu.y, 0);
  EXPECT_FLOAT_EQ(app.pf.x, 350);
  EXPECT_FLOAT_EQ(app.qr.x, 350 + app.pf.width() + 20);
  EXPECT_FLOAT_EQ(app.menu.logo().alpha, 1);
  EXPECT_FLOAT_EQ(app.menu.logo().x, -app.W / 2 + 60 * app.MUL);
}

// The bar travels 440 in both layouts, and only the start differs: from -40 it comes to 400 here,
// from 0 to 440 in the tall layout.
TEST(DropDown, StandardLayoutDropsTheBarLess) {
  Harness h({.brand = "samsung", .width = 720, .height = 1280, .dpi = 320});
  AppShell& app = *h.app;
  mainScreens(h, {"1"});
  app.menu.PFtoggle();
  h.frames(60);
  EXPECT_FLOAT_EQ(app.mainmenu.y, 400 * app.MUL);
  app.menu.PFtoggle();
  h.frames(60);
  EXPECT_FLOAT_EQ(app.mainmenu.y, -40 * app.MUL);
}

// Each identity opens a different section. With none, only the sign-in buttons show; a LINE or
// Facebook id alone gives the info and settings but no profile entry; a user name gives all but
// the sign-in.
TEST(DropDown, AccountSectionFollowsTheIdentity) {
  struct Row {
    std::string usern, fbid, lineuid;
    int lang;
    bool info, view, signin;
    std::string txt2, txt3;
  };
  const std::vector<Row> rows = {
      {"", "", "", 0, false, false, true, "", ""},
      {"", "", "U77", 0, true, false, false, "", "[Unregistered KELO Account]"},
      {"", "FB1", "", 1, true, false, false, "", "[ผู้ใช้ยังไม่ลงทะเบียนบัญชี KELO]"},
      {"Somchai.K", "", "", 0, true, true, false, "@somchai.k", "1,234 Following   |   5 Followers"},
  };
  for (const Row& r : rows) {
    Harness h;
    AppShell& app = *h.app;
    mainScreens(h, {"1"});
    app.USERN = r.usern;
    app.FBID = r.fbid;
    app.LINEUID = r.lineuid;
    app.LANG = r.lang;
    app.DISPLAYNAME = "Somchai K.";
    app.pfing = 1234;
    app.pfer = 5;
    // The panel is read straight after PFtoggle() without any frames, so its texts and sections
    // must be filled in as it opens.
    app.menu.PFtoggle();
    ui::Node& panel = app.menu.menuitem();
    EXPECT_EQ(panel.child("info")->visible, r.info) << r.usern << r.lineuid;
    EXPECT_EQ(panel.child("setting")->visible, r.info);
    EXPECT_EQ(panel.child("viewprofile")->visible, r.view);
    EXPECT_EQ(panel.child("signin")->visible, r.signin);
    if (r.info) {
      EXPECT_EQ(panel.find("info/txt1")->textContent(), "Somchai K.");
      // The user name is shown with an @ and in lower case, Somchai.K as @somchai.k. The next line
      // groups thousands, 1234 as 1,234, or holds the unregistered note in the user's language.
      EXPECT_EQ(panel.find("info/txt2")->textContent(), r.txt2);
      EXPECT_EQ(panel.find("info/txt3")->textContent(), r.txt3);
      // Faces count from 1 and languages from 0, so language 1 shows face 2.
      EXPECT_EQ(panel.child("setting")->child("label")->face(), r.lang + 1);
    }
  }
}

TEST(DropDown, SettingsAndProfileEntriesOpenTheirScreens) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1", "2"});
  answerProfile(h);
  app.USERN = "user";
  app.nowM = 2;
  // The impossible code -1 forces callmenu() to open the card screen, which gives the test a
  // screen to leave.
  app.tmpnowM = -1;
  app.menu.callmenu();
  app.menu.PFtoggle();
  h.frames(60);
  h.fake.haptics.log.clear();
  h.press("mainmenu/menuitem/setting");
  EXPECT_EQ(app.menu.menuitem().child("setting")->face(), 2);
  h.release();
  EXPECT_EQ(app.menu.menuitem().child("setting")->face(), 1);
  EXPECT_EQ(app.nowM, 10);
  EXPECT_EQ(app.menu.PFon, 0);
  EXPECT_EQ(h.fake.haptics.log, (std::vector<std::string>{"selection", "impact", "impact"}));
  h.frames(60);
  EXPECT_TRUE(h.at("setting").visible);
  EXPECT_FALSE(h.at("card").visible);
  // The settings' code 10 is not among the entries 1 and 2, so the mark has to leave button 2
  // without passing to another.
  EXPECT_EQ(iconState(app, 2), 1);  // no bottom entry marked

  // Choosing the settings closed the panel, so it has to be opened again before the profile entry
  // can be pressed.
  app.menu.PFtoggle();
  h.frames(60);
  h.press("mainmenu/menuitem/viewprofile");
  EXPECT_FLOAT_EQ(h.at("mainmenu/menuitem/viewprofile/l").alpha, 0.2f);
  h.release();
  EXPECT_FLOAT_EQ(h.at("mainmenu/menuitem/viewprofile/l").alpha, 0);
  EXPECT_EQ(app.nowM, 100);
  h.frames(60);
  EXPECT_TRUE(h.at("profile").visible);
  EXPECT_FALSE(h.at("setting").visible);
}

TEST(DropDown, SignInButtonsStartTheirSignInOnlyOnReleaseOverThem) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1"});
  std::vector<std::string> started;
  for (const char* n : {"UserLogin", "LineLogin", "FacebookLogin"}) {
    // The name is captured by value because the loop variable ends with its turn; the list is
    // captured by reference, so the three recorders write to one list and keep the order of the
    // taps.
    app.ops.add(n, [&started, n] { started.push_back(n); });
  }
  app.menu.PFtoggle();
  h.frames(60);
  for (int k = 1; k <= 3; ++k) h.tap("mainmenu/menuitem/signin/b" + std::to_string(k));
  EXPECT_EQ(started, (std::vector<std::string>{"UserLogin", "LineLogin", "FacebookLogin"}));
  EXPECT_EQ(app.menu.mmbtn, -1);

  h.press("mainmenu/menuitem/signin/b2");
  // mmbtn keeps the number of the pressed button until the release, and -1 stands for none. The
  // release compares against it, so letting go elsewhere starts nothing but still clears both the
  // number and the highlight.
  EXPECT_EQ(app.menu.mmbtn, 2);
  EXPECT_FLOAT_EQ(h.at("mainmenu/menuitem/signin/b2/l").alpha, 0.2f);
  h.release(app.W / 2, app.H - 300);
  EXPECT_EQ(started.size(), 3u);
  EXPECT_EQ(app.menu.mmbtn, -1);
  EXPECT_FLOAT_EQ(h.at("mainmenu/menuitem/signin/b2/l").alpha, 0);
}

// The press alone must leave the menu open; PFon falls only with the release, as it does for the
// cover.
TEST(DropDown, PressOnTheTopBarClosesItOnRelease) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h, {"1"});
  app.menu.PFtoggle();
  h.frames(60);
  // The bar's band below the panel.
  h.press(app.W - 20, app.mainmenu.y + 380 * app.MUL);
  EXPECT_EQ(app.menu.PFon, 1);
  h.release();
  EXPECT_EQ(app.menu.PFon, 0);
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

TEST(DropDown, OfflineStartFillsTheAccountFromTheCache) {
  test::Harness h;
  AppShell& app = *h.app;
  // The saved text has five parts divided by ¦: user name, display name, message, following and
  // followers. With OFFLINE 0 the same text must be left unread, which the empty USERN shows.
  app.caches.SAVECACHE("pf", "somchai\u00A6Somchai K.\u00A6Hi\u00A61234\u00A656");
  app.OFFLINE = 0;
  h.kelo->profile.PFSHOWOFFLINE();
  EXPECT_EQ(app.USERN, "");
  app.OFFLINE = 1;
  h.kelo->profile.PFSHOWOFFLINE();
  EXPECT_EQ(app.USERN, "somchai");
  EXPECT_EQ(app.DISPLAYNAME, "Somchai K.");
  EXPECT_EQ(app.DISPLAYMSG, "Hi");
  EXPECT_EQ(app.pfing, 1234);
  EXPECT_EQ(app.pfer, 56);
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

TEST(DropDown, EntriesAreAtLeastATouchTargetTall) {
  test::Harness h;
  AppShell& app = *h.app;
  ui::Node& panel = app.menu.menuitem();
  for (const char* path : {"viewprofile", "setting", "signin/b1", "signin/b2", "signin/b3"}) {
    EXPECT_GE(panel.find(path)->localBounds().h, theme::kTouchTarget) << path;
  }
  // localBounds() leaves out the node's own scale, and the layout draws these buttons at 0.8 times
  // MUL, so the height is reduced by 0.8 before it is compared.
  EXPECT_GE(app.menuButton(1).localBounds().h * 0.8f, theme::kTouchTarget);
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

TEST(BottomMenu, EveryScreenCodeHasAPlainAndASelectedIcon) {
  test::Harness h;
  ui::Node& icon = *h.at("m1").child("icon");
  // A face number is the screen code itself, so the icon needs 100 faces to reach the profile's
  // code. Numbers without a screen, such as 9, stay as faces with no states inside.
  ASSERT_EQ(icon.faceCount(), 100);
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 100}) {
    ui::Node& face = *icon.faceNode(code);
    ASSERT_EQ(face.faceCount(), 2) << code;
    EXPECT_FALSE(face.faceNode(1)->content.empty()) << code;
    // The selected state has to hold more drawing parts than the plain one, which tells them apart
    // without comparing the shapes.
    EXPECT_GT(face.faceNode(2)->content.size(), face.faceNode(1)->content.size()) << code;  // with its mark
  }
  EXPECT_EQ(icon.faceNode(9)->faceCount(), 0);
}

}  // namespace
}  // namespace kelo
