// The dashboard: cache-or-fetch, the tile grid, taps on tiles, refresh by pulling.
#include "dash_fixture.h"

#include "dashboard/dashboard.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"

namespace kelo {
namespace {

using test::DashFixture;

// One screen width and where the small tiles have to land at it; positions are listed in the order
// smallTiles() returns the tiles.
struct GridCase {
  int width;
  std::vector<std::pair<float, float>> smallTiles;  // x, y of tiles 1, 3, 4, 6
};

class DashGrid : public DashFixture {};

TEST_F(DashGrid, TilesFollowTheGridAtEachWidth) {
  const GridCase cases[] = {
      {1125, {{-346, 960}, {0, 960}, {346, 960}, {0, 960 + 643}}},
      {750, {{-183, 960}, {163, 960}, {-183, 1603}, {163, 1603}}},
      {640, {{-163, 960}, {163, 960}, {-163, 1603}, {163, 1603}}},
  };
  serveCards({test::kStudent});
  open();
  for (const GridCase& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    h.state().W = static_cast<float>(c.width);
    board().DASHcreate();
    EXPECT_EQ(wide().y, 0);
    EXPECT_EQ(wide().x + dashboxmain::kCentre, 0);  // the carousel on the centre line
    const std::vector<dashbox*> tiles = smallTiles();
    ASSERT_EQ(tiles.size(), c.smallTiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_FLOAT_EQ(tiles[i]->x, c.smallTiles[i].first) << "tile " << i;
      EXPECT_FLOAT_EQ(tiles[i]->y, c.smallTiles[i].second) << "tile " << i;
    }
    EXPECT_EQ(board().dashperline, c.width == 1125 ? 3 : 2);
    EXPECT_EQ(board().dashgap, c.width == 640 ? 0 : 20);
  }
}

TEST_F(DashGrid, LinesOfThreeAtMostAndCodesWithoutATile) {
  h.state().W = 1400;  // room for four, but a line is never wider than the wide tile
  serve({"1", "2", "3", "4", "5", "0", "abc", "100", "6"}, {"a", "b", "c", "d", "e", "", "", "", "f"});
  open();
  const std::vector<dashbox*> tiles = smallTiles();
  ASSERT_EQ(tiles.size(), 6u);  // 0, "abc" and 100 make no tile
  EXPECT_EQ(board().mainTile(), nullptr);
  const float xs[] = {-346, 0, 346, -346, 0, 346};
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_FLOAT_EQ(tiles[i]->x, xs[i]) << i;
    EXPECT_FLOAT_EQ(tiles[i]->y, i < 3 ? 0 : 643) << i;
  }
  EXPECT_EQ(tiles[5]->code, 6);
  EXPECT_EQ(tiles[5]->face(), 6);
  EXPECT_EQ(tiles[4]->txt.textContent(), "e");
  EXPECT_EQ(tiles[5]->txt.textContent(), "f");
}

TEST_F(DashGrid, WideTileTextsAreCutAtTheFirstMacron) {
  serveCards({test::kStudent});
  open();
  EXPECT_EQ(wide().txt1.textContent(), "My cards");
  EXPECT_EQ(wide().txt3.textContent(), "Linked cards");
  EXPECT_EQ(wide().txt2.textContent(), "Lunch today 45 THB");  // the current card's caption
}

// Without a linked card the title says so in one line, with no second line under it, and the
// blank card under its hint is the one action: a tap opens the scanner.
TEST_F(DashGrid, NoLinkedCardTitleSaysSoAndTheBlankCardLinksOne) {
  struct Case {
    int lang;
    const char* title;
  };
  for (const Case& c : {Case{0, "No linked card yet"}, Case{1, "ยังไม่มีบัตรที่เชื่อมต่อ"}}) {
    SCOPED_TRACE(c.title);
    h.state().LANG = c.lang;
    serveCards({});
    board().dashreload = 0;
    h.caches().LoadBYPASS = 1;
    open();
    EXPECT_EQ(wide().txt1.textContent(), c.title);
    EXPECT_EQ(wide().txt3.textContent(), "");
    ASSERT_EQ(wide().slots().size(), 1u);
    EXPECT_EQ(wide().slots()[0]->inside.face(), 1);
    EXPECT_TRUE(wide().addinfo.visible);
  }
  const int scans = h.fake.scanner.scans;
  h.tap(wide().slots()[0]->inside.darea);
  h.frames(31);
  EXPECT_EQ(h.fake.scanner.scans, scans + 1);
}

class DashLoad : public DashFixture {};

TEST_F(DashLoad, FetchesOnceThenDrawsTheYoungCache) {
  serveCards({test::kStudent, test::kStaff});
  open();
  ASSERT_EQ(modeOneRequests(), 1u);
  const auto cached = h.caches().readCache("dash");
  ASSERT_TRUE(cached.has_value());
  EXPECT_EQ(*cached, dash + "→" + dashvar);
  EXPECT_EQ(board().dashall, 5);
  EXPECT_TRUE(board().dash.visible);
  EXPECT_FLOAT_EQ(board().dash.y, 420);

  // Within a minute the cache draws; no request.
  board().DASHout();
  h.frames(61);
  EXPECT_FALSE(board().dash.visible);
  open();
  EXPECT_EQ(modeOneRequests(), 1u);
  EXPECT_EQ(smallTiles().size(), 4u);
  EXPECT_EQ(h.link().RunLatest, "DASHFILE");

  // A card change asks the server again even with a young cache.
  h.caches().LoadBYPASS = 1;
  open();
  EXPECT_EQ(modeOneRequests(), 2u);
  EXPECT_EQ(h.caches().LoadBYPASS, 0);
}

TEST_F(DashLoad, EntersFromBelowTheScreen) {
  serveCards({test::kStudent});
  // Done by hand because open() also runs 61 frames, by which time the entrance is over.
  h.kelo->dashboard.DASHINI();
  h.deliver();
  EXPECT_FLOAT_EQ(board().dash.y, 2436);
  h.frames(30);
  EXPECT_GT(board().dash.y, 420);
  EXPECT_LT(board().dash.y, 2436);
  h.frames(30);
  EXPECT_FLOAT_EQ(board().dash.y, 420);
}

TEST_F(DashLoad, PullPastSixtyPercentRefreshesAndSettlesBack) {
  serveCards({test::kStudent});
  open();
  ASSERT_EQ(modeOneRequests(), 1u);
  answer = false;
  // A quarter of 2436 is 609; 60 percent of it is 365.4.
  const ui::Point p = h.centre(smallTiles()[1]->l);
  h.press(p.x, p.y);
  for (int i = 1; i <= 10; ++i) h.move(p.x, p.y + 40 * i);
  h.release(p.x, p.y + 400);
  EXPECT_EQ(board().dashreload, 1);
  ASSERT_EQ(modeOneRequests(), 2u);
  h.frames(30);
  EXPECT_FLOAT_EQ(board().drag().offset(), 200);
  EXPECT_EQ(h.state().nowM, 1);  // a drag is no tap

  const test::HttpRequest* pending = h.fake.http.withMode(1).back();
  h.fake.http.reply(static_cast<size_t>(pending - h.fake.http.requests.data()),
                    wire::encodeForm({{"dash", dash}, {"dashvar", dashvar}}));
  h.deliver();
  EXPECT_EQ(board().dashreload, 0);
  h.frames(61);
  EXPECT_NEAR(board().drag().offset(), 0, 0.01);
  EXPECT_EQ(smallTiles().size(), 4u);
}

TEST_F(DashLoad, ShortPullSettlesBackWithoutRequest) {
  serveCards({test::kStudent});
  open();
  const ui::Point p = h.centre(smallTiles()[1]->l);
  h.press(p.x, p.y);
  // 200 pixels: short of the 80 pt (240 pixels) that refresh.
  for (int i = 1; i <= 5; ++i) h.move(p.x, p.y + 40 * i);
  h.release(p.x, p.y + 200);
  EXPECT_EQ(modeOneRequests(), 1u);
  EXPECT_EQ(board().dashreload, 0);
  h.frames(61);
  EXPECT_NEAR(board().drag().offset(), 0, 0.01);
  EXPECT_EQ(smallTiles()[1]->l.alpha, 0);
}

class DashTaps : public DashFixture {};

TEST_F(DashTaps, SmallTileOpensItsScreen) {
  serveCards({test::kStudent});
  open();
  const std::vector<dashbox*> tiles = smallTiles();
  // Tile 3 (attendance).
  ui::Node& l = tiles[1]->l;
  const ui::Point p = h.centre(l);
  h.press(p.x, p.y);
  EXPECT_EQ(board().dashse, 3);
  EXPECT_FLOAT_EQ(l.alpha, 0.1f);
  h.release(p.x + 5, p.y + 5);
  EXPECT_EQ(h.state().nowM, 4);
  // The dashboard slides down out of sight.
  h.frames(61);
  EXPECT_FALSE(board().dash.visible);
}

TEST_F(DashTaps, MovingBeyondTheToleranceScrollsInstead) {
  serveCards({});
  open();
  ui::Node& l = smallTiles()[1]->l;
  const ui::Point p = h.centre(l);
  h.press(p.x, p.y);
  h.move(p.x, p.y - 25);
  h.release(p.x, p.y - 25);
  EXPECT_EQ(h.state().nowM, 1);
  // A press outside a tap target (the add-card hint drags) forgets the pressed tile.
  EXPECT_EQ(board().dashse, 3);
  const ui::Point hint = h.centre(wide().addinfo);
  h.press(hint.x, hint.y);
  EXPECT_EQ(board().dashse, -1);
  h.release(hint.x, hint.y);
  EXPECT_EQ(h.state().nowM, 1);
}

TEST_F(DashTaps, WideTileOpensTheCardScreenOnTheCurrentCard) {
  serveCards({test::kStudent, test::kStaff, test::kStudent});
  open();
  swipe(-200);
  h.frames(31);
  swipe(-200);
  h.frames(31);
  ASSERT_EQ(wide().nowon, 2);
  // The foot of the wide tile (outside the cards) selects the tile.
  const ui::Rect r = wide().l.stageBounds();
  h.press(r.x + r.w / 2, r.y + r.h - 80);
  EXPECT_EQ(board().dashse, 1001);
  h.release(r.x + r.w / 2, r.y + r.h - 80);
  EXPECT_EQ(h.state().nowM, 2);
  EXPECT_EQ(h.state().PARA, "2");
}

TEST_F(DashTaps, TilesOfScreensNotYetOpenKeepTheDashboard) {
  serve({"2", "5", "7"}, {"a", "b", "c"});
  open();
  for (dashbox* t : smallTiles()) {
    const size_t before = h.fake.dialogs.shown.size();
    h.tap(t->l);
    ASSERT_EQ(h.fake.dialogs.shown.size(), before + 1);
    EXPECT_EQ(h.fake.dialogs.shown.back().title, "Sorry, this feature is not available for your account yet");
    h.fake.dialogs.cancel();
    EXPECT_EQ(h.state().nowM, 1);
    EXPECT_EQ(h.state().PARA, "");
    EXPECT_EQ(t->l.alpha, 0);
  }
  h.frames(61);
  EXPECT_TRUE(board().dash.visible);
}

TEST_F(DashTaps, ResizeRebuildsTheTilesWhileTheDashboardIsCurrent) {
  serveCards({test::kStudent});
  open();
  h.state().W = 750;
  h.layout().relayDashTiles();
  EXPECT_FLOAT_EQ(smallTiles()[0]->x, -183);
  h.state().nowM = 4;
  h.state().W = 1125;
  h.layout().resize();
  EXPECT_FLOAT_EQ(smallTiles()[0]->x, -183);
}

}  // namespace
}  // namespace kelo
