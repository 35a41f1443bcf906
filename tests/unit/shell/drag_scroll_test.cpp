// DragScroll: press, pull with spokes, tap or drag, refresh, and the settle tables.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/app_shell.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"
#include "shell/load_anim.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Screen 1000 x 2000 at MUL 1, 3 pixels per pt: R = 350 + 30 = 380, visible bar B = 200,
// viewport V = 1420, pull allowance A = 80 pt / 60 percent = 400 pixels.
enum class Screen { Dashboard, Profile, Settings, Classroom };

// One screen of the table on its own app, with its drag rule and what the rule reported.
struct Rig {
  // Fixes the geometry the expected numbers are worked out from. It has to run before build(),
  // which places the panel by TOPH and GAPTOP.
  explicit Rig(test::DeviceProfile profile = {}) : h(profile) {
    AppShell& a = *h.app;
    a.W = 1000;
    a.H = 2000;
    a.MUL = 1;
    a.TOPH = 350;
    a.GAPTOP = 30;
    a.CLICKLIMIT = 20;
    // Whatever the bar's artwork, 200 pixels of it show.
    if (a.bar.height() <= 0) a.bar.addRect({0, -250, 1000, 250}, ui::Color::rgb(0xFFFFFF));
    // The bar's y is its bottom edge, as the rectangle from -250 to 0 shows. At 250 tall, y
    // becomes 2000 + 250 - 200 = 2050, the top lies at 1800 and 200 pixels remain on screen.
    a.bar.y = a.H + a.bar.height() - 200;
  }

  // Builds a screen of the table with content `contentH` tall and its drag rule.
  void build(Screen screen, float contentH = 3000) {
    AppShell& a = *h.app;
    panel = &h.stage.root().addNode("screen");
    // 350 + 30 = 380 is the rest line, so a whole-panel screen starts at offset 0.
    panel->y = a.TOPH + a.GAPTOP;
    holder = &panel->addNode("holder");
    holder->addRect({0, 0, 1000, contentH}, ui::Color::rgb(0xEEEEEE));
    tile = &holder->addNode("tile");
    // On screen the tile covers x 100 to 400 and y 480 to 780 at rest. The default press at (700,
    // 1000) misses it to the right whatever the scroll offset.
    tile->addRect({100, 100, 300, 300}, ui::Color::rgb(0xFFFFFF));

    DragParams p;
    // The callbacks only record, and they capture this, so a Rig must stay where it was built and
    // not be copied or moved.
    p.refresh = [this] { ++refreshes; };
    p.onSettle = [this](float off, int frames, ui::Ease ease) { settles.push_back({off, frames, ease}); };
    switch (screen) {
      case Screen::Dashboard:
        // The dashboard drags the holder inside a panel that stands still, so its rest position is
        // 0 in the panel. The other screens drag the panel itself.
        p.object = holder;
        p.wholePanel = false;
        p.restY = [] { return 0.f; };
        p.contentHeight = [this] { return panel->stageBounds().h; };
        p.refreshes = true;
        p.hideSpinnerOnRelease = true;
        // Both conditions gate the gestures, so the two fields are set right below. Without them a
        // press on this screen would do nothing.
        p.active = [this] { return h.state().nowM == 1 && h.state().tmpnowM != -1; };
        a.nowM = 1;
        a.tmpnowM = 1;
        break;
      case Screen::Profile:
        p.object = panel;
        p.refreshes = true;
        break;
      case Screen::Settings:
        // refreshes is left at its default here, and the tests expect Settings to show no spokes
        // and never to refresh.
        p.object = panel;
        p.contentHeight = [contentH] { return contentH; };
        break;
      case Screen::Classroom:
        p.object = panel;
        p.refreshes = true;
        break;
    }
    drag = std::make_unique<DragScroll>(a, p);
    drag->attach(*panel);
    drag->addTap(*tile, {[this] { tile->alpha = 0.1f; }, [this] { ++taps; }});
  }

  // Press at (x, y0) (by default on the content, off the tile), move by dy in steps, release.
  void gesture(float dy, float y0 = 1000, float x = 700, int steps = 4) {
    h.press(x, y0);
    // The moves are even parts of the travel and the last one lands on it exactly: 100 over four
    // steps gives 25, 50, 75 and 100.
    for (int i = 1; i <= steps; ++i) h.move(x, y0 + dy * i / steps);
    h.release();
  }
  // Sixty frames cover the longer of the two settle lengths, 30 and 60.
  void settleFrames() { h.frames(60); }

  // What the rule announced when it settled: the offset it is heading for, not the one it has at
  // that moment.
  struct Settle {
    float offset;
    int frames;
    ui::Ease ease;
  };

  test::Harness h;
  // Owned by the stage tree. These pointers dangle once a test removes the node.
  ui::Node* panel = nullptr;
  ui::Node* holder = nullptr;
  ui::Node* tile = nullptr;
  // Declared after h so that it is destroyed first, while the app and the panel it is attached to
  // still exist.
  std::unique_ptr<DragScroll> drag;
  int refreshes = 0;
  int taps = 0;
  std::vector<Settle> settles;
};

// The fixture is itself a Rig, so a test can use its members directly, while table tests build a
// fresh local Rig per row to keep counters and settles apart.
class DragScrollTest : public ::testing::Test, public Rig {};

TEST_F(DragScrollTest, GeometryOfTheRule) {
  build(Screen::Dashboard);
  EXPECT_FLOAT_EQ(drag->restLine(), 380);
  EXPECT_FLOAT_EQ(drag->visibleBar(), 200);
  EXPECT_FLOAT_EQ(drag->viewport(), 1420);
  EXPECT_FLOAT_EQ(drag->pullAllowance(), 400);
  // The viewport already leaves out the bar: 2000 - 380 - 200 = 1420. The last 200 is a further
  // tenth of the screen height, giving -1780 as the lowest resting offset.
  EXPECT_FLOAT_EQ(drag->endBound(), 1420 - 3000 - 200);
  EXPECT_FLOAT_EQ(drag->gap(), 0);

  Rig other;
  other.build(Screen::Classroom);
  EXPECT_FLOAT_EQ(other.drag->pullAllowance(), 400);
  EXPECT_FLOAT_EQ(other.drag->endBound(), 1420 - 3000 - 200);
  EXPECT_FLOAT_EQ(other.drag->gap(), 30);
  EXPECT_FLOAT_EQ(other.drag->offset(), 0);
}

TEST_F(DragScrollTest, DownwardSettleTableForTileHolderAndWholePanel) {
  struct Row {
    Screen screen;
    float travel;
    float end;
    int frames;
    ui::Ease ease;
  };
  // A gesture downward ending at offset -300.
  const Row rows[] = {
      {Screen::Dashboard, 100, -200, 60, ui::Ease::QuintOut},
      {Screen::Profile, 100, -200 + 30, 60, ui::Ease::QuintOut},
      {Screen::Settings, 100, -200 + 30, 60, ui::Ease::QuintOut},
      {Screen::Dashboard, 400, 0, 30, ui::Ease::BackOut},
      {Screen::Profile, 400, 0, 30, ui::Ease::BackOut},
      {Screen::Classroom, 400, 0, 30, ui::Ease::BackOut},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(r.screen) << " travel " << r.travel);
    Rig t;
    t.build(r.screen);
    // Starts short by the travel so that each row is released at -300. A travel of 100 is repeated
    // by the glide to -200, plus GAPTOP for a whole panel. A travel of 400 would reach 100, past
    // rest, so it springs to 0 instead.
    t.drag->setOffset(-300 - r.travel);
    t.gesture(r.travel);
    EXPECT_FLOAT_EQ(t.drag->offset(), -300);
    ASSERT_EQ(t.settles.size(), 1u);
    EXPECT_FLOAT_EQ(t.settles[0].offset, r.end);
    EXPECT_EQ(t.settles[0].frames, r.frames);
    EXPECT_EQ(t.settles[0].ease, r.ease);
    t.h.frames(r.frames / 2);
    // Halfway through, the content must still be on its way. A jump straight to the end would pass
    // the final check but not this one.
    EXPECT_GT(std::abs(t.drag->offset() - r.end), 1);
    t.h.frames(r.frames - r.frames / 2);
    EXPECT_FLOAT_EQ(t.drag->offset(), r.end);
    EXPECT_EQ(t.refreshes, 0);
    EXPECT_EQ(t.taps, 0);
  }
}

TEST_F(DragScrollTest, UpwardGesturePastTheEndBoundStopsOnItOrGaptopBeyondAboveTheBar) {
  struct Row {
    Screen screen;
    float end;
  };
  const Row rows[] = {
      {Screen::Dashboard, 1420 - 3000 - 200},
      {Screen::Profile, 1420 - 3000 - 200 - 30},
      {Screen::Settings, 1420 - 3000 - 200 - 30},
      {Screen::Classroom, 1420 - 3000 - 200 - 30},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.screen));
    Rig t;
    t.build(r.screen);
    // The release is at -1700, and repeating the travel would give -1900, past the bound of -1780.
    // The settle therefore stops on the bound, or at -1810 for a whole panel.
    t.drag->setOffset(-1500);
    t.gesture(-200);
    ASSERT_EQ(t.settles.size(), 1u);
    EXPECT_EQ(t.settles[0].offset, r.end);
    EXPECT_EQ(t.settles[0].frames, 30);
    EXPECT_EQ(t.settles[0].ease, ui::Ease::BackOut);
    // The spring overshoots past the bound before it rests on it.
    const float direction = r.end > t.drag->offset() ? 1 : -1;
    bool overshot = false;
    for (int i = 0; i < 30; ++i) {
      t.h.frames(1);
      overshot = overshot || (t.drag->offset() - r.end) * direction > 0.5f;
    }
    EXPECT_TRUE(overshot);
    EXPECT_FLOAT_EQ(t.drag->offset(), r.end);
    // At rest the end of the content, its last row, lies wholly above the visible bar.
    const ui::Rect content = t.holder->stageBounds();
    // For the dashboard the content ends at 380 - 1780 + 3000 = 1600, which equals 2000 - 200 -
    // 200. Whole panels rest 30 higher. The half pixel allows for float rounding.
    EXPECT_LE(content.y + content.h, t.h.state().H - t.drag->visibleBar() - t.h.state().H / 10 + 0.5f);
  }

  // An upward repeat that stays inside the bound glides on, a whole panel GAPTOP further.
  build(Screen::Profile);
  drag->setOffset(-100);
  gesture(-200);
  ASSERT_EQ(settles.size(), 1u);
  // From -100 the drag ends at -300. The repeat and the gap lead to -530, well short of the bound,
  // so this is the 60-frame glide and not the spring.
  EXPECT_FLOAT_EQ(settles[0].offset, -300 - 200 - 30);
  EXPECT_EQ(settles[0].frames, 60);
}

TEST_F(DragScrollTest, ContentShorterThanTheViewportAlwaysReturnsToZero) {
  for (Screen screen : {Screen::Dashboard, Screen::Settings, Screen::Classroom}) {
    // Each travel is beyond the click limit of 20 and below the refreshing pull of 240, so these
    // gestures are neither taps nor refreshes.
    for (float dy : {-300.f, -40.f, 40.f, 150.f}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(screen) << " " << dy);
      Rig t;
      t.build(screen, 500);
      // Pressed at 600 because content 500 tall ends at 880. The default 1000 would land below it.
      t.gesture(dy, 600);
      ASSERT_EQ(t.settles.size(), 1u);
      EXPECT_FLOAT_EQ(t.settles[0].offset, 0);
      t.settleFrames();
      EXPECT_FLOAT_EQ(t.drag->offset(), 0);
    }
  }
}

TEST_F(DragScrollTest, DragIsBoundedByThePullAllowanceAndTheContent) {
  build(Screen::Dashboard);
  h.press(700, 1000);
  // The finger travels 900 pixels but the content follows for 400 only.
  h.move(700, 1900);
  EXPECT_FLOAT_EQ(drag->offset(), 400);  // A
  h.move(700, -3000);
  // The lower limit works out at -2350, beyond the resting bound of -1780, so a drag can pull past
  // the end before the release brings it back.
  EXPECT_FLOAT_EQ(drag->offset(), 400 + 250 + 0 - 3000);  // A + H/8 + g - h
  EXPECT_FLOAT_EQ(holder->x, 0);
  h.release();
}

TEST_F(DragScrollTest, PullFillsOneSpokePerTwentiethOfTheAllowance) {
  build(Screen::Dashboard);
  h.press(700, 1000);
  std::vector<int> seen;
  for (int px = 0; px <= 260; px += 5) {
    h.move(700, 1000 + static_cast<float>(px));
    // Records a value only when it changes, so a skipped or repeated spoke count would show up in
    // the list.
    if (seen.empty() || seen.back() != drag->spokes()) seen.push_back(drag->spokes());
  }
  // 20 px per spoke: 0 at rest, 1 to 11 one after another, all 12 at 60 percent (240 px).
  std::vector<int> expected;
  // Runs to 13 because the count is not capped at the twelve spokes that can be drawn: 260 pixels
  // at 20 each give 13.
  for (int i = 0; i <= 13; ++i) expected.push_back(i);
  EXPECT_EQ(seen, expected);
  h.move(700, 1240);
  EXPECT_EQ(drag->spokes(), 12);
  h.release();
}

TEST_F(DragScrollTest, ReleasePastSixtyPercentRefreshesAndAtSixtyPercentSettles) {
  struct Row {
    Screen screen;
    float pull;
    bool refresh;
  };
  // The threshold is strict. A pull of 240, exactly 60 percent of 400, still settles to rest, and
  // one more pixel refreshes. Settings does not refresh even at 500.
  const Row rows[] = {
      {Screen::Dashboard, 240, false}, {Screen::Dashboard, 241, true},  {Screen::Profile, 240, false},
      {Screen::Profile, 241, true},    {Screen::Classroom, 240, false}, {Screen::Classroom, 241, true},
      {Screen::Settings, 500, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(r.screen) << " pull " << r.pull);
    Rig t;
    t.build(r.screen);
    t.gesture(r.pull);
    EXPECT_EQ(t.refreshes, r.refresh ? 1 : 0);
    ASSERT_EQ(t.settles.size(), 1u);
    if (r.refresh) {
      // A refresh holds the content 200 pixels down instead of returning it to rest. It stays
      // there until settle() is called again.
      EXPECT_FLOAT_EQ(t.settles[0].offset, 200);
      EXPECT_EQ(t.settles[0].frames, 30);
      EXPECT_EQ(t.settles[0].ease, ui::Ease::BackOut);
      t.settleFrames();
      EXPECT_FLOAT_EQ(t.drag->offset(), 200);
      // The run step settles the held content back to rest.
      t.drag->settle();
      t.settleFrames();
      EXPECT_FLOAT_EQ(t.drag->offset(), 0);
    } else {
      EXPECT_FLOAT_EQ(t.settles[0].offset, 0);
    }
  }
}

// The pull that refreshes is 80 pt (Apple) or 80 dp on every profile, whatever its screen
// height and MUL.
TEST_F(DragScrollTest, TheRefreshingPullIsTheSamePhysicalDistanceOnEveryProfile) {
  struct Row {
    test::DeviceProfile profile;
    float pixelsPerPt;
  };
  const std::vector<test::DeviceProfile> five = test::fiveScreens();
  // Pairs each profile with its density by position, so the order of fiveScreens() matters here.
  const Row rows[] = {{five[0], 3}, {five[1], 2}, {five[2], 2}, {five[3], 3}, {five[4], 2}};
  for (const Row& r : rows) {
    for (Screen screen : {Screen::Dashboard, Screen::Profile, Screen::Classroom}) {
      for (const bool past : {false, true}) {
        SCOPED_TRACE(testing::Message() << r.profile.width << "x" << r.profile.height << " screen "
                                        << static_cast<int>(screen) << (past ? " past" : " at"));
        Rig t(r.profile);
        AppShell& a = *t.h.app;
        a.W = static_cast<float>(r.profile.width);
        a.H = static_cast<float>(r.profile.height);
        // MUL differs with the width while the expected distance below leaves it out, so a pull
        // that scaled with MUL would fail.
        a.MUL = a.W / 1125;
        t.build(screen);
        // 240 pixels at 3 per pt and 160 at 2.
        const float refreshAt = 80 * r.pixelsPerPt;
        EXPECT_FLOAT_EQ(t.drag->pullAllowance() * 0.6f, refreshAt);
        // The press height is rounded down to a whole pixel, so that fractions do not tip a pull
        // that ends exactly at the threshold.
        t.gesture(refreshAt + (past ? 1.f : 0.f), std::floor(a.H / 3));
        EXPECT_EQ(t.refreshes, past ? 1 : 0);
      }
    }
  }
}

// The spinner drawn in the `reload` holder, or null.
LoadAnim* spinner(Rig& r) {
  // Looks at the last child only. The cast also gives null when that child is something other than
  // a LoadAnim.
  const auto& kids = r.h.at("reload").children();
  return kids.empty() ? nullptr : dynamic_cast<LoadAnim*>(kids.back().get());
}

int shownSpokes(const LoadAnim& s) {
  int n = 0;
  for (int i = 0; i < LoadAnim::kSpokes; ++i) n += s.spokeAlpha(i) > 0;
  return n;
}

TEST_F(DragScrollTest, PullTicksOncePerNewSpokeUpToTheEleventhAndShowsAllTwelveAtSixtyPercent) {
  build(Screen::Dashboard);
  h.press(700, 1000);
  EXPECT_EQ(h.fake.haptics.count("selection"), 0);  // not on a tap element
  for (int px = 5; px <= 400; px += 5) {
    h.move(700, 1000 + static_cast<float>(px));
    ASSERT_NE(spinner(*this), nullptr);
    // Ticks and spokes part at the end: 220 pixels give 11 of both, while 240 shows the twelfth
    // spoke with the count still at 11.
    EXPECT_EQ(shownSpokes(*spinner(*this)), std::min(px / 20, 12)) << px;
    EXPECT_EQ(h.fake.haptics.count("selection"), std::min(px / 20, 11)) << px;
  }
  h.release();
  // A second pull, from the refresh hold at 200, ticks again at its first new spoke.
  h.frames(30);
  h.press(700, 1000);
  h.move(700, 1005);
  // The earlier eleven plus one. The content was held at 200, so five pixels bring it to 205,
  // which already fills ten spokes, but the new press makes that a single tick.
  EXPECT_EQ(h.fake.haptics.count("selection"), 12);
  h.release();
}

TEST_F(DragScrollTest, RefreshTurnsTheSpinnerWithAnImpactAndTheSettleRemovesIt) {
  for (Screen screen : {Screen::Dashboard, Screen::Profile}) {
    SCOPED_TRACE(static_cast<int>(screen));
    Rig t;
    t.build(screen);
    // 0.8 of 400 is 320, past the threshold of 240.
    t.gesture(t.drag->pullAllowance() * 0.8f);
    EXPECT_EQ(t.refreshes, 1);
    EXPECT_EQ(t.h.fake.haptics.count("impact"), 1);
    if (screen == Screen::Dashboard) {
      // Hidden at the release; the refresh request shows its own spinner.
      EXPECT_EQ(spinner(t), nullptr);
    } else {
      ASSERT_NE(spinner(t), nullptr);
      EXPECT_TRUE(spinner(t)->turning());
      t.drag->settle();  // the run step, when the reply came
      EXPECT_EQ(spinner(t), nullptr);
    }
  }
  // The dashboard hides the spinner at the release of a pull that does not refresh; a whole
  // panel in its settle.
  for (Screen screen : {Screen::Dashboard, Screen::Profile}) {
    Rig t;
    t.build(screen);
    t.h.press(700, 1000);
    // 120 pixels: enough to draw spokes, too little to refresh.
    t.h.move(700, 1000 + t.drag->pullAllowance() * 0.3f);
    ASSERT_NE(spinner(t), nullptr);
    t.h.release();
    EXPECT_EQ(spinner(t), nullptr);
  }
}

TEST_F(DragScrollTest, PressOnATapElementGivesASelectionHapticUnlessItWaitsForTheRelease) {
  build(Screen::Classroom);
  ui::Node& body = holder->addNode("body");
  // Lies to the right of the tile without overlap, so each tap below reaches just one of the two.
  body.addRect({500, 100, 300, 300}, ui::Color::rgb(0xFFFFFF));
  TapElement rowBody;
  rowBody.action = [this] { ++taps; };
  rowBody.hapticOnPress = false;
  drag->addTap(body, rowBody);

  h.tap("screen/holder/tile");
  EXPECT_EQ(h.fake.haptics.count("selection"), 1);
  h.tap("screen/holder/body");
  EXPECT_EQ(h.fake.haptics.count("selection"), 1);
  // Both actions raise the same counter, so 2 means the silent element was tapped as well.
  EXPECT_EQ(taps, 2);
}

TEST_F(DragScrollTest, SettingsHasNoMoveHandlerAndNeverShowsSpokes) {
  build(Screen::Settings);
  h.press(700, 1000);
  h.move(700, 1400);
  // -1 means that no pull is being followed, unlike 0, which the dashboard reports for a pull
  // without travel.
  EXPECT_EQ(drag->spokes(), -1);
  EXPECT_EQ(spinner(*this), nullptr);
  h.release();
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(spinner(*this), nullptr);
}

TEST_F(DragScrollTest, ReleaseWithinClickLimitIsATapOfTheRememberedElement) {
  struct Row {
    float travel;
    bool tap;
  };
  // The click limit is inclusive in both directions: 20 is a tap, 21 a drag.
  const Row rows[] = {{0, true}, {20, true}, {-20, true}, {21, false}, {-60, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.travel);
    Rig t;
    t.build(Screen::Dashboard);
    const ui::Point at = t.h.centre("screen/holder/tile");
    t.h.press(at.x, at.y);
    EXPECT_EQ(t.drag->pressedElement(), t.tile);
    EXPECT_FLOAT_EQ(t.tile->alpha, 0.1f);
    // The press height is kept in the shared state, and the travel at the release is measured from
    // it.
    EXPECT_FLOAT_EQ(t.h.state().tmpMouseY, at.y);
    t.h.move(at.x, at.y + r.travel);
    t.h.release();
    EXPECT_EQ(t.taps, r.tap ? 1 : 0);
    // A release either taps or settles, never both.
    EXPECT_EQ(t.settles.empty(), r.tap);
  }

  // A press away from any tap element forgets the last one.
  build(Screen::Dashboard);
  h.tap("screen/holder/tile");
  EXPECT_EQ(taps, 1);
  h.press(700, 1000);
  EXPECT_EQ(drag->pressedElement(), nullptr);
  h.release();
  EXPECT_EQ(taps, 1);
}

TEST_F(DragScrollTest, DashboardActsOnlyOnItsOwnScreenAfterAnOpen) {
  build(Screen::Dashboard);
  // Another screen is current now. The press must not even start a drag, which is why the stage is
  // asked at the end whether it is dragging anything.
  h.state().nowM = 4;
  h.press(700, 1000);
  h.move(700, 1400);
  EXPECT_EQ(drag->spokes(), -1);
  h.release();
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(settles.empty());
  EXPECT_EQ(h.stage.dragging(), nullptr);

  h.state().nowM = 1;
  // The screen number matches again but -1 still keeps the rule inactive, so this tap is ignored
  // until the value changes below.
  h.state().tmpnowM = -1;
  h.tap("screen/holder/tile");
  EXPECT_EQ(taps, 0);

  h.state().tmpnowM = 1;
  gesture(400);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(DragScrollTest, PressDuringAnAnimationStopsItWhereItStands) {
  build(Screen::Profile);
  drag->setOffset(-400);
  gesture(100);  // glides to -170
  h.frames(10);
  const float midway = drag->offset();
  // The drag ended at -300, so a value strictly between the two ends shows the glide under way
  // when the next press comes.
  EXPECT_GT(midway, -300);
  EXPECT_LT(midway, -170);
  h.press(700, 1000);
  // Long enough for a glide that was still running to move the content visibly.
  h.frames(30);
  EXPECT_FLOAT_EQ(drag->offset(), midway);
  h.release();
}

TEST_F(DragScrollTest, SettleWithoutTravelKeepsTheContentWhereItIsInsideTheBounds) {
  build(Screen::Profile);
  drag->setOffset(-500);
  // Travel is the pointer's height less tmpMouseY, so making them equal gives a settle with no
  // travel. It then adds neither a glide nor the 30-pixel gap, and -500 stays.
  h.state().tmpMouseY = h.stage.pointerY();
  drag->settle();  // no travel: a resize or a reply after a tap
  h.frames(60);
  EXPECT_FLOAT_EQ(drag->offset(), -500);

  // Below the rest line, and so out of bounds, the content is brought back even without travel.
  drag->setOffset(60);
  drag->settle();
  h.frames(30);
  EXPECT_FLOAT_EQ(drag->offset(), 0);
}

TEST_F(DragScrollTest, TileHolderInAScaledPanelWorksInScreenPixels) {
  h.state().MUL = 0.5f;
  h.state().CLICKLIMIT = 10;
  build(Screen::Dashboard);
  panel->scaleX = panel->scaleY = 0.5f;
  EXPECT_FLOAT_EQ(drag->pullAllowance(), 400);  // physical: MUL does not change it
  // At half scale the content is 500 pixels wide and the tile ends at x = 200, so 450 is on the
  // content and off the tile.
  h.press(450, 1000);
  h.move(450, 1600);
  EXPECT_FLOAT_EQ(drag->offset(), 400);
  // Offsets are in screen pixels while the holder's y is in panel units, so 400 is divided by the
  // scale of 0.5.
  EXPECT_FLOAT_EQ(holder->y, 800);  // in the panel's own units
  h.release();
  ASSERT_EQ(settles.size(), 1u);
  EXPECT_FLOAT_EQ(settles[0].offset, 100);  // held at 200 * MUL
  EXPECT_EQ(refreshes, 1);
}

TEST_F(DragScrollTest, DestroyedTapElementsAndObjectAreForgotten) {
  build(Screen::Dashboard);
  h.press(h.centre("screen/holder/tile").x, h.centre("screen/holder/tile").y);
  // Removed while the finger is still down on it. The rule has to drop its remembered element at
  // once, or the release would run the action of a destroyed node.
  holder->remove(*tile);
  EXPECT_EQ(drag->pressedElement(), nullptr);
  h.release();
  EXPECT_EQ(taps, 0);

  h.press(700, 1000);
  // Here the dragged holder goes away in mid-press together with its panel. The move, the release
  // and the settle must then do nothing, and the offset reads 0.
  h.stage.root().remove(*panel);
  h.move(700, 1200);
  h.release();
  drag->settle();
  EXPECT_FLOAT_EQ(drag->offset(), 0);
}

}  // namespace
}  // namespace kelo
