// The attendance screen: cache-or-fetch, the build for the selected card, the card selector,
// the lateness mark, the empty state, pull-to-refresh and offline.
#include "attendance_fixture.h"

#include <set>

#include "attendance/attendance.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"

namespace kelo {
namespace {

using test::rec;
using test::termBlock;
using test::timeEntry;

// Runs the attendance screen through whole visits: a request or the cache, the drawing of the
// selected card, then input and leaving. The fixture's first, entries, graphs and terms make up
// the scripted reply, and open() takes it through TIMEINI, delivery and 61 frames. The screen
// keeps state between the opens of one test: the chosen card stays, while the term goes back to
// the last one. Tests that need a new request must let the cache grow old or set LoadBYPASS.
class AttendanceScreen : public test::AttendanceFixture {
 protected:
  // The cards have two, one and three terms, so the last term's index, 1, 0 or 2, also tells which
  // card was drawn. Element 0 of the list is "1", which preselects the second card, and the third
  // card alone carries the late mark.
  void threeCards() {
    first = "1";
    entries = {timeEntry("Miss Mali Kaewmanee", "41001", "2"), timeEntry("Mr Chai Dee", "T00123", "3", "--:--", "0"),
               timeEntry("Mrs Suda Rakdee", "G70001", "5", "08:15", "61", "1")};
    graphs = {"06:12|2||", "06:12|2||", "06:12|2||08:15|1||"};
    terms = {
        {termBlock("45,1,2563", {rec("A", "07:10:00", 0, 0)}), termBlock("30,2,2563", {rec("B", "07:00:00", 0, 0)})},
        {termBlock("20,1,2563", {})},
        {termBlock("10,1,2563", {}), termBlock("12,2,2563", {}), termBlock("5,3,2563", {})}};
  }
};

TEST_F(AttendanceScreen, OpensFromTheServerAndWritesTheCache) {
  threeCards();
  open();
  ASSERT_EQ(h.fake.http.withMode(4).size(), 1u);
  EXPECT_EQ(h.link().RunLatest, "TIMEFILE");
  const auto cache = h.fake.files.read(h.caches().cachePath("time"));
  ASSERT_TRUE(cache.has_value());
  EXPECT_EQ(*cache, timelist() + "→" + timevar());
  EXPECT_TRUE(h.at("time").visible);
  EXPECT_FLOAT_EQ(h.at("time").y, (h.state().TOPGAP + h.at("mainmenu").y) * h.state().MUL);

  // The reply's element 0 selects the second card, with its last (only) term.
  EXPECT_EQ(screen().nowsetime, 1);
  EXPECT_EQ(screen().timeon, 0);
  EXPECT_EQ(view().nametxt.textContent(), "Chai Dee");
  EXPECT_EQ(view().idtxt.textContent(), "T00123");
  EXPECT_EQ(view().amtxt.textContent(), "1,234.5");
  EXPECT_EQ(view().updatetxt.textContent(), "Updated 24 Dec 10:14");
  EXPECT_EQ(view().t0.textContent(), "05:38:10 Lalita");
  EXPECT_EQ(view().t6.textContent(), "Absent this term: 1");
  EXPECT_EQ(view().gbest, "05:38:10");
  ASSERT_EQ(view().timelistplace.children().size(), 4u);  // three rows and the closing item
  EXPECT_FLOAT_EQ(view().timelistplace.children()[2]->y, 300);
  EXPECT_EQ(view().timelistplace.children()[3]->name, "cardlistsha");
  // Photos by card type: the header's staff photo, a student's and a staff member's row; the
  // user card has no staff number and no photo.
  std::set<std::string> pictures;
  for (const auto& r : h.fake.http.requests) {
    if (r.kind == test::HttpRequest::Kind::Get) pictures.insert(r.url);
  }
  // The set drops repeats, as the header and the selected card's row show the same person.
  EXPECT_EQ(pictures,
            (std::set<std::string>{"http://school.test/stdPic/41001.jpg", "http://school.test/emPic/00123.jpg"}));

  // Within a minute the screen draws from its cache.
  h.kelo->attendance.TIMEINI();
  h.deliver();
  EXPECT_EQ(h.fake.http.withMode(4).size(), 1u);
}

TEST_F(AttendanceScreen, TermStripAndDotsForTheSelectedCard) {
  threeCards();
  first = "2";
  open();
  ASSERT_EQ(view().termCount(), 3);
  EXPECT_EQ(screen().timeon, 2);
  EXPECT_FLOAT_EQ(view().termstrip.x, -2 * 1019);
  EXPECT_FLOAT_EQ(page(1).x, 1019);
  // Three dots of 27 make a row of 81: half of it, rounded down to 40, and then 8.5 back give
  // -31.5.
  EXPECT_FLOAT_EQ(view().dotplace.x, -std::floor(81 / 2.f) + 8.5f);
  EXPECT_EQ(view().dotplace.children()[2]->face(), 2);
  EXPECT_EQ(view().dotplace.children()[0]->face(), 1);
  EXPECT_EQ(page(0).t1.textContent(), "Semester 1/2020");
  EXPECT_EQ(page(0).t2.textContent(), "ภาคเรียน 1 ปีการศึกษา 2563");
  EXPECT_TRUE(page(0).t1.visible);
  EXPECT_FALSE(page(0).t2.visible);
}

TEST_F(AttendanceScreen, SelectionSurvivesVisitsTheTermResetsAndParaPreselects) {
  threeCards();
  open();
  ASSERT_EQ(screen().nowsetime, 1);
  // Another card and its first term.
  screen().nowsetime = 0;
  screen().timeon = 0;
  // 61 seconds put the cache past its one minute, so the server is asked again; its element 0 is
  // still "1" and must not undo the choice of card 0.
  h.fake.timers.advance(61'000);
  open();
  EXPECT_EQ(screen().nowsetime, 0);
  EXPECT_EQ(screen().timeon, 1);  // the last term again
  EXPECT_EQ(view().nametxt.textContent(), "Mali Kaewmanee");

  h.state().PARA = "2";
  open();
  EXPECT_EQ(screen().nowsetime, 2);
  // PARA is emptied once used, or the next visit would jump to the same card again.
  EXPECT_EQ(h.state().PARA, "");
  // An index that names no card selects the first.
  h.state().PARA = "7";
  open();
  EXPECT_EQ(screen().nowsetime, 0);
}

TEST_F(AttendanceScreen, SelectorSwitchesCardsAndShowsItsLastTerm) {
  threeCards();
  open();
  // Cleared so that the counts below cover the taps alone: one impact for opening the list, a
  // second for choosing a row.
  h.fake.haptics.log.clear();
  h.tap(view().headbtn);
  h.frames(31);
  EXPECT_TRUE(screen().listOpen());
  EXPECT_EQ(view().liststa.face(), 2);
  EXPECT_FLOAT_EQ(view().timelistplace.y, view().listTop());
  EXPECT_EQ(h.fake.haptics.count("impact"), 1);

  h.tap(*view().timelistplace.children()[2]);
  h.frames(31);
  EXPECT_EQ(screen().nowsetime, 2);
  EXPECT_EQ(screen().timeon, 2);
  EXPECT_FALSE(screen().listOpen());
  EXPECT_EQ(view().nametxt.textContent(), "Suda Rakdee");
  EXPECT_EQ(view().termCount(), 3);
  EXPECT_EQ(h.fake.haptics.count("impact"), 2);

  // A row pressed and dragged away selects nothing.
  h.tap(view().headbtn);
  h.frames(31);
  const ui::Point p = h.centre(*view().timelistplace.children()[0]);
  h.press(p.x, p.y);
  // Rows are 150 apart, so 200 below a row's centre is outside it when the press ends.
  h.release(p.x, p.y + 200);
  EXPECT_EQ(screen().nowsetime, 2);
  EXPECT_FLOAT_EQ(view().timelistplace.children()[0]->child("l")->alpha, 0);
}

TEST_F(AttendanceScreen, LatenessMarkInBothLanguages) {
  threeCards();
  first = "2";  // arrived late today
  // The second pass reuses the screen, so it also shows that a new visit redraws the mark in the
  // changed language.
  for (int lang : {0, 1}) {
    SCOPED_TRACE(lang);
    h.state().LANG = lang;
    open();
    EXPECT_TRUE(view().late.visible);
    EXPECT_EQ(view().late.face(), lang + 1);
    EXPECT_EQ(view().late.shownFace()->content.size(), 2u);
    const ui::Text& text = std::get<ui::Text>(view().late.shownFace()->content[1]);
    EXPECT_EQ(text.text, lang == 0 ? "Late today" : "วันนี้มาสาย");
  }
  // Card 0 has "0" in its late field, so the mark from the card before must go away.
  screen().nowsetime = 0;
  open();
  EXPECT_FALSE(view().late.visible);
}

TEST_F(AttendanceScreen, ServerTextsFitTheirBoxesWithinTheTypeScale) {
  entries = {timeEntry("Miss Maliwan-Chanthimaporn Kaewmaneesrisawatdikul-Rattanakosin", "41001", "2")};
  graphs = {""};
  terms = {{termBlock("45,1,2563", {})}};
  open();
  for (ui::Node* n : {&view().nametxt, static_cast<ui::Node*>(view().timelistplace.children()[0]->child("nametxt"))}) {
    const ui::Text& t = std::get<ui::Text>(n->content.front());
    EXPECT_LE(h.stage.textWidth(t), t.box.w);
    EXPECT_GE(t.size, view().sizes.min);
    // The text ends in the ellipsis; positions are bytes, and the sign takes three of them in
    // UTF-8.
    EXPECT_EQ(t.text.rfind("…"), t.text.size() - std::string("…").size()) << t.text;
  }
}

TEST_F(AttendanceScreen, LeavingSlidesDownAndHides) {
  threeCards();
  open();
  screen().TIMEout();
  // The screen must stay visible through its slide: still shown after 59 frames, hidden after 61.
  h.frames(59);
  EXPECT_TRUE(h.at("time").visible);
  h.frames(2);
  EXPECT_FALSE(h.at("time").visible);
  EXPECT_FLOAT_EQ(h.at("time").y, h.state().TOPH + h.state().GAPTOP + h.state().H);
}

TEST_F(AttendanceScreen, NoLinkedCardShowsTheEmptyState) {
  open();
  EXPECT_TRUE(h.at("time").visible);
  EXPECT_TRUE(view().nocard.visible);
  EXPECT_FALSE(view().pf.visible);
  EXPECT_FALSE(view().graph.visible);
  EXPECT_TRUE(view().boxes().empty());
}

TEST_F(AttendanceScreen, PullToRefreshKeepsCardAndTerm) {
  threeCards();
  first = "0";
  open();
  screen().timeon = 0;
  // Redraws with the first term chosen; the check below makes sure that this did not put the last
  // term back, or the pull would prove nothing.
  view().INI(2, "", {});
  ASSERT_EQ(screen().timeon, 0);
  const ui::Point p = h.centre(view().t1);
  h.press(p.x, p.y);
  // 600 down is far enough to refresh, and the request goes out at the release although the cache
  // is young.
  for (int i = 1; i <= 10; ++i) h.move(p.x, p.y + 60.f * i);
  h.release();
  EXPECT_EQ(h.fake.http.withMode(4).size(), 2u);
  h.frames(61);
  EXPECT_EQ(screen().timereload, 0);
  EXPECT_EQ(screen().nowsetime, 0);
  // A visit would put the last term, 1, back; a refresh keeps the chosen 0.
  EXPECT_EQ(screen().timeon, 0);
  EXPECT_NEAR(screen().drag().offset(), 0, 0.5);
}

TEST_F(AttendanceScreen, OfflineDrawsTheCacheWithTheBanner) {
  threeCards();
  open();
  h.fake.timers.advance(3600'000);
  h.state().OFFLINE = 1;
  // The cache is an hour old and no reply is scripted, so what is drawn can come from the cache
  // alone.
  answer = false;
  open();
  EXPECT_EQ(h.fake.http.withMode(4).size(), 1u);
  EXPECT_TRUE(h.link().bannerShown());
  EXPECT_EQ(view().nametxt.textContent(), "Chai Dee");
}

TEST_F(AttendanceScreen, BypassAsksTheServerEvenWithAYoungCache) {
  threeCards();
  open();
  h.caches().LoadBYPASS = 1;
  open();
  EXPECT_EQ(h.fake.http.withMode(4).size(), 2u);
  // The bypass holds for one visit and is taken back once used.
  EXPECT_EQ(h.caches().LoadBYPASS, 0);
}

}  // namespace
}  // namespace kelo
