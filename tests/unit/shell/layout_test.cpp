// Layout: the two chrome layouts, menu columns, parking, first screen, rotation.
#include <gtest/gtest.h>

#include "account/welcome.h"
#include "shell/app_shell.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::DeviceProfile;
using test::Harness;

void prepare(Harness& h, int ini, std::vector<std::string> list = {}) {
  AppShell& app = *h.app;
  app.Dbrand = h.fake.device.deviceFacts.brand;
  app.DPI = h.fake.device.density;  // MUL 1
  app.MList = std::move(list);
  app.INI = ini;
  app.menu.configaction();
  app.layout.resize();
  h.frames(60);
}

TEST(Layout, ChoosesTallLayoutForNarrowAppleScreens) {
  struct Row {
    std::string brand;
    int w, h;
    bool tall;
  };
  const std::vector<Row> rows = {
      {"Apple", 1125, 2436, true},     // 0.46
      {"samsung", 1125, 2436, false},  // same screen, other brand
      {"Apple", 560, 1000, true},      // exactly 0.56
      {"Apple", 1536, 2048, false},    // tablet, 0.75
  };
  for (const Row& r : rows) {
    Harness h(DeviceProfile{.brand = r.brand, .width = r.w, .height = r.h, .dpi = 400});
    AppShell& app = *h.app;
    prepare(h, 1, {"1", "2"});
    SCOPED_TRACE(r.brand + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
    EXPECT_EQ(app.layout.tall(), r.tall);
    if (r.tall) {
      EXPECT_FLOAT_EQ(app.mainmenu.y, 0);
      EXPECT_FLOAT_EQ(app.bar.y, app.H);
      EXPECT_FLOAT_EQ(app.menuButton(1).y, app.H - 125);
      EXPECT_FLOAT_EQ(app.pf.y, 125);
      EXPECT_FLOAT_EQ(app.TOPH, 390);
    } else {
      EXPECT_FLOAT_EQ(app.mainmenu.y, -40);
      EXPECT_FLOAT_EQ(app.bar.y, app.H + 50);
      EXPECT_FLOAT_EQ(app.menuButton(1).y, app.H + 50 - 125);
      EXPECT_FLOAT_EQ(app.pf.y, 85);
      EXPECT_FLOAT_EQ(app.TOPH, 350);
    }
    EXPECT_FLOAT_EQ(app.reload.y, app.TOPH + 80);
    EXPECT_FLOAT_EQ(app.GAPTOP, 30);
  }
}

TEST(Layout, StandardBarOffsetIsDividedByMul) {
  Harness h(DeviceProfile{.brand = "samsung", .width = 720, .height = 1280, .dpi = 320});
  AppShell& app = *h.app;
  app.DPI = 320 / 1.8;
  app.Dbrand = "samsung";
  app.MList = {"1"};
  app.INI = 1;
  app.menu.configaction();
  app.layout.resize();
  h.frames(60);
  EXPECT_NEAR(app.MUL, 1 / 1.8f, 1e-5);
  EXPECT_NEAR(app.bar.y, 1280 + 50 / app.MUL, 1e-3);
  EXPECT_NEAR(app.mainmenu.y, -40 * app.MUL, 1e-4);
  EXPECT_NEAR(app.TOPH, 390 * app.MUL - 40 * app.MUL, 1e-4);
  EXPECT_NEAR(app.menuButton(1).scaleX, 0.8f * app.MUL, 1e-5);
  EXPECT_NEAR(app.nonet.y, app.TOPH * app.MUL, 1e-4);
  EXPECT_FLOAT_EQ(app.node("card").scaleX, app.MUL);
}

TEST(Layout, MenuButtonsSitInEqualColumns) {
  Harness h(DeviceProfile{.width = 1000, .height = 2000, .dpi = 400});
  AppShell& app = *h.app;
  prepare(h, 1, {"1", "2", "4", "5"});
  const float expect[] = {125, 375, 625, 875};
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(app.menuButton(k).x, expect[k - 1]) << k;
  EXPECT_FALSE(app.menuButton(5).visible);
}

TEST(Layout, ChromeAndBackgroundFitTheStage) {
  Harness h;
  AppShell& app = *h.app;
  prepare(h, 1, {"1"});
  EXPECT_NEAR(app.bar.width(), app.W, 0.01);
  EXPECT_NEAR(app.bg.width(), 4 * app.W, 0.01);
  EXPECT_NEAR(app.bg.height(), 2 * app.H, 0.01);
  for (ui::Node* cover : {&app.covermain, &app.coverall}) {
    EXPECT_NEAR(cover->scaleX * 100, app.W, 0.01);
    EXPECT_NEAR(cover->scaleY * 100, app.H, 0.01);
  }
  EXPECT_FLOAT_EQ(app.mainmenu.x, app.W / 2);
  EXPECT_FLOAT_EQ(app.node("time").x, app.W / 2);
  EXPECT_FLOAT_EQ(app.pop.y, app.H / 2);
  EXPECT_FLOAT_EQ(app.pf.x, 350);
  EXPECT_FLOAT_EQ(app.qr.x, 350 + app.pf.width() + 20);
  EXPECT_FLOAT_EQ(app.menu.logo().x, -app.W / 2 + 60);
  EXPECT_FLOAT_EQ(app.menu.logo().y, 186);
  EXPECT_FLOAT_EQ(app.menu.menuitem().child("setting")->x, -app.W / 2 + 40);
  // Touch targets of at least 44 points (3 pixels a point at MUL 1).
  EXPECT_GE(app.pf.width(), 125);
  EXPECT_GE(app.menuButton(1).width(), 132);
}

TEST(Layout, ParksTheChromeBeforeTheMainScreens) {
  Harness h;
  AppShell& app = *h.app;
  prepare(h, 0);
  EXPECT_FLOAT_EQ(app.mainmenu.y, -500);
  EXPECT_FLOAT_EQ(app.bar.y, app.H + 500);
  EXPECT_FLOAT_EQ(app.pf.x, app.W + 100);
  EXPECT_FLOAT_EQ(app.qr.x, app.W + 100);
  EXPECT_FLOAT_EQ(app.menu.logo().x, -app.W);
}

TEST(Layout, RunningTwiceLeavesTheSameLayout) {
  Harness h;
  AppShell& app = *h.app;
  prepare(h, 1, {"1", "2", "4"});
  auto snapshot = [&] {
    std::vector<float> v;
    for (ui::Node* n : {&app.mainmenu, &app.bar, &app.pf, &app.qr, &app.reload, &app.nonet, &app.menuButton(2)}) {
      v.insert(v.end(), {n->x, n->y, n->scaleX, n->scaleY});
    }
    return v;
  };
  const auto first = snapshot();
  app.layout.resize();
  h.frames(60);
  EXPECT_EQ(snapshot(), first);
}

TEST(Layout, GrowingStageBringsTheBottomBarBackFromBelow) {
  Harness h(DeviceProfile{.brand = "samsung", .width = 1080, .height = 1200, .dpi = 400});
  AppShell& app = *h.app;
  prepare(h, 1, {"1"});
  h.stage.resize(1080, 1920);
  app.layout.ResizeHandler();
  EXPECT_FLOAT_EQ(app.bar.y, 1920 + 500);  // then slides in
  h.frames(60);
  EXPECT_FLOAT_EQ(app.bar.y, 1920 + 50);
}

TEST(Layout, RotatingWithTheDropDownMenuOpenClosesIt) {
  Harness h;
  AppShell& app = *h.app;
  prepare(h, 1, {"1", "2"});
  app.menu.PFtoggle();
  h.frames(60);
  ASSERT_EQ(app.menu.PFon, 1);
  h.stage.resize(2436, 1125);
  app.layout.orientationChanging(static_cast<int>(platform::Orientation::LandscapeLeft));
  EXPECT_EQ(app.ORI, static_cast<int>(platform::Orientation::LandscapeLeft));
  EXPECT_EQ(app.menu.PFon, 0);
  h.frames(60);
  EXPECT_FALSE(app.menu.menuitem().visible);
  EXPECT_FALSE(app.layout.tall());
  EXPECT_FLOAT_EQ(app.mainmenu.y, -40);
  EXPECT_FLOAT_EQ(app.W, 2436);
}

TEST(Layout, WordmarkShowsOnlyWhereItClearsTheProfileButton) {
  Harness h;  // iPhone X, MUL 401/463
  AppShell& app = *h.app;
  app.Dbrand = "Apple";
  app.DPI = 401;
  app.INI = 1;
  app.layout.resize();
  EXPECT_TRUE(h.at("mainmenu/logo/word").visible);
  h.stage.resize(2436, 1125);
  app.layout.resize();
  EXPECT_FALSE(h.at("mainmenu/logo/word").visible);
}

TEST(Layout, PlacesTheFirstScreen) {
  Harness h;
  AppShell& app = *h.app;
  ui::Node& logo = h.at("firstscreen/logo");
  ui::Node& pages = h.at("firstscreen/pages");
  pages.visible = false;
  prepare(h, 0);
  EXPECT_FLOAT_EQ(logo.x, app.W / 2);
  EXPECT_FLOAT_EQ(logo.y, app.H / 2);
  EXPECT_FLOAT_EQ(logo.scaleX, app.MUL);

  // Pages up, portrait: the logo above them; landscape: hidden.
  pages.visible = true;
  app.layout.resize();
  EXPECT_FLOAT_EQ(logo.y, app.H / 10 + logo.height() / 2);
  EXPECT_TRUE(logo.visible);
  h.stage.resize(2436, 1125);
  app.layout.resize();
  EXPECT_FALSE(logo.visible);
  // Landscape has no room below the pages for the button list: the pages take the left half
  // and the list rests in the right half, clear of them.
  EXPECT_FLOAT_EQ(pages.x, app.W / 4);
  EXPECT_FLOAT_EQ(pages.y, app.H / 2);
  ui::Node& list = h.at("firstscreen/btnlist");
  EXPECT_FLOAT_EQ(list.x, app.W * 3 / 4);
  EXPECT_GE(list.stageBounds().x, app.W / 2);
}

TEST(Layout, RotationOnALaterWelcomePageRestartsThePages) {
  Harness h;
  AppShell& app = *h.app;
  prepare(h, 0);
  app.welcomeshow = 1;
  h.kelo->welcome.Welcome();
  h.frames(120);
  app.FirstSc = 2;
  h.stage.resize(2436, 1125);
  app.layout.resize();
  EXPECT_EQ(app.FirstSc, 2);  // after the logo's move
  h.frames(100);
  EXPECT_EQ(app.FirstSc, 1);
  EXPECT_FALSE(h.at("firstscreen/logo").visible);
}

}  // namespace
}  // namespace kelo
