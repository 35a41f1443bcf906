// Layout: the two chrome layouts, menu columns, parking, first screen, rotation.
#include <gtest/gtest.h>

#include "account/welcome.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::DeviceProfile;
using test::Harness;

// The state is filled in first because configaction() and resize() place things by it. The 60
// frames then let the slides end, so tests read resting positions. With ini 0 the chrome stays
// parked, with ini 1 it comes to its places.
void prepare(Harness& h, int ini, std::vector<std::string> list = {}) {
  AppState& app = h.state();
  app.Dbrand = h.fake.device.deviceFacts.brand;
  app.DPI = h.fake.device.density;  // MUL 1
  app.MList = std::move(list);
  app.INI = ini;
  h.menu().configaction();
  h.layout().resize();
  h.frames(60);
}

// Brand and shape decide together: the second row has the first row's size and still gets the
// standard layout. The third row, 560 / 1000, pins the limit of 0.56 as belonging to the tall
// side.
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
    AppState& app = h.state();
    prepare(h, 1, {"1", "2"});
    SCOPED_TRACE(r.brand + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
    EXPECT_EQ(h.layout().tall(), r.tall);
    if (r.tall) {
      // At MUL 1 the tall layout rests the top bar at 0 and the bottom bar on the stage edge. The
      // standard layout lifts the top bar by 40 and lowers the bottom bar by 50, so the values
      // hanging on the top bar drop by the same 40: pf from 125 to 85 and TOPH from 390 to 350.
      EXPECT_FLOAT_EQ(h.at("mainmenu").y, 0);
      EXPECT_FLOAT_EQ(h.at("bar").y, app.H);
      EXPECT_FLOAT_EQ(h.at("m1").y, app.H - 125);
      EXPECT_FLOAT_EQ(h.at("pf").y, 125);
      EXPECT_FLOAT_EQ(app.TOPH, 390);
    } else {
      EXPECT_FLOAT_EQ(h.at("mainmenu").y, -40);
      EXPECT_FLOAT_EQ(h.at("bar").y, app.H + 50);
      EXPECT_FLOAT_EQ(h.at("m1").y, app.H + 50 - 125);
      EXPECT_FLOAT_EQ(h.at("pf").y, 85);
      EXPECT_FLOAT_EQ(app.TOPH, 350);
    }
    // The spinner's place hangs on TOPH, so it follows the layout: 390 + 80 = 470 when tall, 350 +
    // 80 = 430 otherwise.
    EXPECT_FLOAT_EQ(h.at("reload").y, app.TOPH + 80);
    EXPECT_FLOAT_EQ(app.GAPTOP, 30);
  }
}

TEST(Layout, StandardBarOffsetIsDividedByMul) {
  Harness h(DeviceProfile{.brand = "samsung", .width = 720, .height = 1280, .dpi = 320});
  AppState& app = h.state();
  // MUL is the DPI given here over the device's 320, so 320 / 1.8 makes it 1 / 1.8, about 0.556.
  // The bar's offset becomes 50 / 0.556 = 90, which puts it at 1370, while the top bar's offset
  // shrinks to -40 * 0.556 = -22.2.
  app.DPI = 320 / 1.8;
  app.Dbrand = "samsung";
  app.MList = {"1"};
  app.INI = 1;
  h.menu().configaction();
  h.layout().resize();
  h.frames(60);
  EXPECT_NEAR(app.MUL, 1 / 1.8f, 1e-5);
  EXPECT_NEAR(h.at("bar").y, 1280 + 50 / app.MUL, 1e-3);
  EXPECT_NEAR(h.at("mainmenu").y, -40 * app.MUL, 1e-4);
  EXPECT_NEAR(app.TOPH, 390 * app.MUL - 40 * app.MUL, 1e-4);
  EXPECT_NEAR(h.at("m1").scaleX, 0.8f * app.MUL, 1e-5);
  EXPECT_NEAR(h.at("nonet").y, app.TOPH * app.MUL, 1e-4);
  EXPECT_FLOAT_EQ(h.at("card").scaleX, app.MUL);
}

// Four entries split the 1000 wide stage into columns of 250, and each button stands in the middle
// of its own: 125, then 250 further each time. The fifth button has no entry and must be hidden.
TEST(Layout, MenuButtonsSitInEqualColumns) {
  Harness h(DeviceProfile{.width = 1000, .height = 2000, .dpi = 400});
  prepare(h, 1, {"1", "2", "4", "5"});
  const float expect[] = {125, 375, 625, 875};
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(h.at("m" + std::to_string(k)).x, expect[k - 1]) << k;
  EXPECT_FALSE(h.at("m5").visible);
}

TEST(Layout, ChromeAndBackgroundFitTheStage) {
  Harness h;
  AppState& app = h.state();
  prepare(h, 1, {"1"});
  EXPECT_NEAR(h.at("bar").width(), app.W, 0.01);
  EXPECT_NEAR(h.at("bg").width(), 4 * app.W, 0.01);
  EXPECT_NEAR(h.at("bg").height(), 2 * app.H, 0.01);
  // A cover is sized through its scale: scale times 100 has to equal the stage size, so a drawing
  // of 100 by 100 units fills the stage exactly.
  for (ui::Node* cover : {&h.at("covermain"), &h.at("coverall")}) {
    EXPECT_NEAR(cover->scaleX * 100, app.W, 0.01);
    EXPECT_NEAR(cover->scaleY * 100, app.H, 0.01);
  }
  EXPECT_FLOAT_EQ(h.at("mainmenu").x, app.W / 2);
  EXPECT_FLOAT_EQ(h.at("time").x, app.W / 2);
  EXPECT_FLOAT_EQ(h.at("pop").y, app.H / 2);
  EXPECT_FLOAT_EQ(h.at("pf").x, 350);
  // qr is placed from the measured width of pf with a gap of 20, so a wider pf pushes it to the
  // right.
  EXPECT_FLOAT_EQ(h.at("qr").x, 350 + h.at("pf").width() + 20);
  // The logo and the menu entries are children of the top bar, whose origin is the middle of the
  // stage. Subtracting W / 2 therefore turns 60 into a distance from the left edge.
  EXPECT_FLOAT_EQ(h.menu().logo().x, -app.W / 2 + 60);
  EXPECT_FLOAT_EQ(h.menu().logo().y, 186);
  EXPECT_FLOAT_EQ(h.menu().menuitem().child("setting")->x, -app.W / 2 + 40);
  // Touch targets of at least 44 points (3 pixels a point at MUL 1).
  EXPECT_GE(h.at("pf").width(), 125);
  EXPECT_GE(h.at("m1").width(), 132);
}

// With INI 0 the bars wait 500 beyond the top and bottom edges, pf and qr 100 beyond the right
// one, and the logo a full stage width left of the bar's middle.
TEST(Layout, ParksTheChromeBeforeTheMainScreens) {
  Harness h;
  AppState& app = h.state();
  prepare(h, 0);
  EXPECT_FLOAT_EQ(h.at("mainmenu").y, -500);
  EXPECT_FLOAT_EQ(h.at("bar").y, app.H + 500);
  EXPECT_FLOAT_EQ(h.at("pf").x, app.W + 100);
  EXPECT_FLOAT_EQ(h.at("qr").x, app.W + 100);
  EXPECT_FLOAT_EQ(h.menu().logo().x, -app.W);
}

// The comparison of the floats is exact, so resize() has to work out each place from the stage and
// MUL; adding an offset to the current place would shift the nodes on the second run.
TEST(Layout, RunningTwiceLeavesTheSameLayout) {
  Harness h;
  prepare(h, 1, {"1", "2", "4"});
  auto snapshot = [&] {
    std::vector<float> v;
    for (ui::Node* n :
         {&h.at("mainmenu"), &h.at("bar"), &h.at("pf"), &h.at("qr"), &h.at("reload"), &h.at("nonet"), &h.at("m2")}) {
      v.insert(v.end(), {n->x, n->y, n->scaleX, n->scaleY});
    }
    return v;
  };
  const auto first = snapshot();
  h.layout().resize();
  h.frames(60);
  EXPECT_EQ(snapshot(), first);
}

TEST(Layout, GrowingStageBringsTheBottomBarBackFromBelow) {
  Harness h(DeviceProfile{.brand = "samsung", .width = 1080, .height = 1200, .dpi = 400});
  prepare(h, 1, {"1"});
  h.stage.resize(1080, 1920);
  // The place is read before any frame runs, so this catches the start of the slide: 500 below the
  // new height of 1920, not the old one of 1200.
  h.layout().ResizeHandler();
  EXPECT_FLOAT_EQ(h.at("bar").y, 1920 + 500);  // then slides in
  h.frames(60);
  EXPECT_FLOAT_EQ(h.at("bar").y, 1920 + 50);
}

TEST(Layout, RotatingWithTheDropDownMenuOpenClosesIt) {
  Harness h;
  AppState& app = h.state();
  prepare(h, 1, {"1", "2"});
  h.menu().PFtoggle();
  h.frames(60);
  ASSERT_EQ(h.menu().PFon, 1);
  h.stage.resize(2436, 1125);
  // PFon and ORI change inside the call, whereas the panel is hidden only once its closing motion
  // has run, hence the frames before its visibility is checked. At 2436 x 1125 the ratio is about
  // 2.17, far over 0.56, so the standard layout applies.
  h.layout().orientationChanging(static_cast<int>(platform::Orientation::LandscapeLeft));
  EXPECT_EQ(app.ORI, static_cast<int>(platform::Orientation::LandscapeLeft));
  EXPECT_EQ(h.menu().PFon, 0);
  h.frames(60);
  EXPECT_FALSE(h.menu().menuitem().visible);
  EXPECT_FALSE(h.layout().tall());
  EXPECT_FLOAT_EQ(h.at("mainmenu").y, -40);
  EXPECT_FLOAT_EQ(app.W, 2436);
}

TEST(Layout, WordmarkShowsOnlyWhereItClearsTheProfileButton) {
  Harness h;  // iPhone X, MUL 401/463
  AppState& app = h.state();
  app.Dbrand = "Apple";
  app.DPI = 401;
  app.INI = 1;
  // No frames run in this test: resize() sets the wordmark's visibility at once, showing it in
  // portrait and hiding it after the turn to landscape.
  h.layout().resize();
  EXPECT_TRUE(h.at("mainmenu/logo/word").visible);
  h.stage.resize(2436, 1125);
  h.layout().resize();
  EXPECT_FALSE(h.at("mainmenu/logo/word").visible);
}

TEST(Layout, PlacesTheFirstScreen) {
  Harness h;
  AppState& app = h.state();
  ui::Node& logo = h.at("firstscreen/logo");
  ui::Node& pages = h.at("firstscreen/pages");
  // resize() chooses the logo's place by whether the pages are visible, so they are hidden before
  // prepare() calls it; the logo then stands in the middle of the stage.
  pages.visible = false;
  prepare(h, 0);
  EXPECT_FLOAT_EQ(logo.x, app.W / 2);
  EXPECT_FLOAT_EQ(logo.y, app.H / 2);
  EXPECT_FLOAT_EQ(logo.scaleX, app.MUL);

  // Pages up, portrait: the logo above them; landscape: hidden.
  pages.visible = true;
  h.layout().resize();
  // Half the logo's height is added because the node is placed by its middle; its top edge so
  // rests at a tenth of the stage height.
  EXPECT_FLOAT_EQ(logo.y, app.H / 10 + logo.height() / 2);
  EXPECT_TRUE(logo.visible);
  h.stage.resize(2436, 1125);
  h.layout().resize();
  EXPECT_FALSE(logo.visible);
  // Landscape has no room below the pages for the button list: the pages take the left half
  // and the list rests in the right half, clear of them.
  EXPECT_FLOAT_EQ(pages.x, app.W / 4);
  EXPECT_FLOAT_EQ(pages.y, app.H / 2);
  ui::Node& list = h.at("firstscreen/btnlist");
  // With W 2436 the pages stand at 609 and the list at 1827. The bounds check adds that the list's
  // left edge is at 1218 or beyond, as a wide list centred at 1827 could still reach over the
  // middle.
  EXPECT_FLOAT_EQ(list.x, app.W * 3 / 4);
  EXPECT_GE(list.stageBounds().x, app.W / 2);
}

TEST(Layout, RotationOnALaterWelcomePageRestartsThePages) {
  Harness h;
  AppState& app = h.state();
  prepare(h, 0);
  app.welcomeshow = 1;
  h.kelo->welcome.Welcome();
  h.frames(120);
  // Page 2 is set by hand. resize() leaves the number alone at first, and the restart at page 1
  // comes only while the following frames run.
  app.FirstSc = 2;
  h.stage.resize(2436, 1125);
  h.layout().resize();
  EXPECT_EQ(app.FirstSc, 2);  // after the logo's move
  h.frames(100);
  EXPECT_EQ(app.FirstSc, 1);
  EXPECT_FALSE(h.at("firstscreen/logo").visible);
}

}  // namespace
}  // namespace kelo
