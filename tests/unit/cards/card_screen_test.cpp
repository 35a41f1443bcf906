// The card screen: reply and selection, the selector list, pages and their bars, day boxes,
// the page strip, pull-to-refresh, removal and the empty state.
#include "card_fixture.h"

#include "platform/display/stage.h"
#include "server/caches.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/theme.h"

namespace kelo {
namespace {

using test::kChai;
using test::kDecember;
using test::kNovember;
using test::kSuda;
using test::kUser;

// Drives the card screen from the outside: serve() scripts the mode 2 reply, open() lets CARDINI
// fetch or reuse it and settle, and taps, drags and dialogs follow. The tests then compare the
// selection in Cards, nowsecard and nowon, with what CardView drew. A reply is kept as a cache
// file that open() dates to now, so a test that serves new cards within the same minute must set
// LoadBYPASS before it opens again. The parameterised class at the end repeats layout checks at
// phone sizes.
class CardScreen : public test::CardFixture {};

std::string text(ui::Node& n) { return n.textContent(); }

TEST_F(CardScreen, OneCardShowsItsFaceTextsAndLastPage) {
  serve("0", {{kSuda, {kNovember, kDecember}}});
  open();
  ASSERT_EQ(requests(2), 1u);
  EXPECT_TRUE(cards().panel().visible);
  EXPECT_FLOAT_EQ(cards().panel().y, h.layout().restLine());
  EXPECT_EQ(text(view().updatetxt), "Updated today 10:15");
  EXPECT_EQ(cards().cardlist, std::vector<std::string>{kSuda});
  cardselectinside& face = view().bigcard.inside;
  EXPECT_EQ(face.face(), 3);
  EXPECT_EQ(face.carduser, "512");
  EXPECT_EQ(face.cardVAL3, "M.3/2-15");
  // The title before the name is dropped: "Miss Suda Rakdee" is shown as "Suda Rakdee".
  EXPECT_EQ(text(view().nametxt), "Suda Rakdee");
  EXPECT_EQ(text(view().idtxt), "512");
  EXPECT_EQ(text(view().amtxt), "1,234.5");
  // Two pages, the last one shown; the dots centred on their row.
  ASSERT_EQ(view().pages().size(), 2u);
  EXPECT_EQ(cards().nowon, 1);
  // A page is 1019 wide, so page 1 is shown with the strip one width to the left.
  EXPECT_FLOAT_EQ(view().cardplace.x, -1019);
  EXPECT_FLOAT_EQ(view().pages()[1]->x, 1019);
  EXPECT_FLOAT_EQ(view().dotplace.x, -27 + 8.5f);
  EXPECT_EQ(currentDot(), 1);
  EXPECT_EQ(text(view().pages()[0]->mtxt), "November 2026");
  EXPECT_EQ(text(view().pages()[0]->avgtxt), "45");
  // One card row, the add row and the closing piece; the list is closed above the header.
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_FALSE(rows()[0]->addRow);
  EXPECT_TRUE(rows()[1]->addRow);
  EXPECT_FLOAT_EQ(rows()[1]->y, 150);
  EXPECT_EQ(text(rows()[0]->nametxt), "Suda Rakdee");
  EXPECT_EQ(text(rows()[0]->amtxt), "1,234.5");
  EXPECT_EQ(rows()[0]->card.inside.face(), 3);
  EXPECT_EQ(rows()[1]->card.inside.face(), 1);
  // A closed list is moved up by its whole height, which grows with the number of rows.
  EXPECT_FLOAT_EQ(view().cardlistplace.y, CardView::kListY - view().listHeight());
  EXPECT_EQ(view().liststa.face(), 1);
  EXPECT_FALSE(view().empty.visible);
}

TEST_F(CardScreen, AListRowsNameEndsBeforeItsAmount) {
  serve("0", {{"Miss Kanokwanphatsorn Srisawatdiwongsa¯Kelo School¯M.3/2-15|512|123456789.5|2", {kNovember}}});
  open();
  const ui::Text& name = std::get<ui::Text>(rows()[0]->nametxt.content.front());
  const ui::Text& amount = std::get<ui::Text>(rows()[0]->amtxt.content.front());
  EXPECT_EQ(amount.text, "123,456,789.5");
  // The drawn name and the drawn amount share no pixel: apart side by side or one line under the other.
  const float nameRight = name.box.x + h.stage.textWidth(name);
  // The amount is set against the right edge of its box, so its left end is that edge less the
  // drawn width.
  const float amountLeft = amount.box.right() - h.stage.textWidth(amount);
  EXPECT_TRUE(nameRight < amountLeft || name.box.bottom() <= amount.box.y);
  EXPECT_TRUE(name.body) << "the row's name is its reading text";
}

TEST_F(CardScreen, ThreeCardsSelectTheReplysChoiceAndFormatAmounts) {
  serve("1", {{kSuda, {kNovember}}, {kChai, {kDecember}}, {kUser, {}}});
  open();
  ASSERT_EQ(rows().size(), 4u);
  EXPECT_EQ(cards().nowsecard, 1);
  EXPECT_EQ(view().bigcard.inside.face(), 4);
  // The title and the third word go: "Mr Chai Dee Jaidee" leaves "Chai Dee".
  EXPECT_EQ(text(view().nametxt), "Chai Dee");
  EXPECT_EQ(text(view().amtxt), "1,000");
  EXPECT_EQ(text(view().pages()[0]->mtxt), "December 2026");
  // One page: the dot row sits at 0.
  EXPECT_FLOAT_EQ(view().dotplace.x, 0);
  const std::pair<int, const char*> amounts[] = {{0, "1,234.5"}, {1, "1,000"}, {2, "0"}};
  for (const auto& [row, amount] : amounts) EXPECT_EQ(text(rows()[static_cast<size_t>(row)]->amtxt), amount);
}

TEST_F(CardScreen, DayItemsFillBoxesBarsLabelsAndTheAverageLine) {
  serve("0", {{kSuda, {kNovember}}});
  open();
  // A day item starts with day, weekday, item count and two amounts; after these, each group of
  // four is time, a number, name and cost. Day 1 thus gives two lines, Rice and Milk, and the
  // top-up item none.
  const auto boxes = view().boxes();
  ASSERT_EQ(boxes.size(), 3u);  // the "--" item has a box too
  EXPECT_EQ(text(*boxes[0]->b1.child("txt1")), "1");
  EXPECT_EQ(text(*boxes[0]->b1.child("txt2")), "Mon");
  EXPECT_EQ(text(*boxes[1]->b1.child("txtn1")), "300");
  EXPECT_EQ(text(*boxes[1]->b1.child("txtn2")), "-120");
  EXPECT_EQ(text(*boxes[2]->b1.child("txt1")), "--");
  // Boxes stack, each under the one before; item lines 94 apart; the bottom bar under them.
  EXPECT_FLOAT_EQ(boxes[1]->y, boxes[0]->y + boxes[0]->height() + cardbox::kGap - 8);
  ASSERT_EQ(boxes[0]->b2.children().size(), 2u);
  EXPECT_FLOAT_EQ(boxes[0]->b2.children()[1]->y, 94);
  EXPECT_EQ(boxes[2]->b2.children().size(), 0u);
  EXPECT_FLOAT_EQ(view().lastbtn.y, view().boxplace.y + view().boxesHeight());
  auto& line = static_cast<cardboxin&>(*boxes[0]->b2.children()[0]);
  EXPECT_EQ(text(line.txt1), "Rice");
  EXPECT_EQ(text(line.txt2), "10:05");
  EXPECT_EQ(text(view().t1), "900");
  EXPECT_EQ(text(view().t3), "20 days");

  // Bars: days 1 and 3 only, levels against the largest spending 120.
  cardgraph& g = shownPage();
  // Spending is compared without its sign: of -60, -120 and 0 the largest is 120.
  EXPECT_EQ(view().gmax[0], 120);
  for (int day = 1; day <= 31; ++day) EXPECT_EQ(g.bar(day).visible, day == 1 || day == 3) << day;
  EXPECT_EQ(g.level(1), 51);  // 60 / 120 * 101 = 50.5, halves up
  EXPECT_EQ(g.level(3), 101);
  EXPECT_EQ(text(g.ttxt), "120");
  EXPECT_EQ(text(g.btxt), "0");
  // The average is measured upwards from the zero line at 150, and 112.5 is rounded up to 113,
  // which leaves 37.
  EXPECT_FLOAT_EQ(g.avgline.y, 150 - 113);  // 45 / 120 * 300 = 112.5
  // The reveal uncovers day 1 first and day 31 last.
  EXPECT_FLOAT_EQ(g.bar(31).scaleY, 1);
  EXPECT_FLOAT_EQ(g.bar(1).scaleY, 1);
}

TEST_F(CardScreen, RevealStartsOneFrameLaterForEachDay) {
  serve("0", {{kSuda, {kNovember}}});
  h.state().nowM = 2;
  // open() would run the reveal to its end, so its steps are made here by hand to look at the bars
  // after two frames.
  cards().CARDINI();
  h.deliver();
  cardgraph& g = shownPage();
  h.frames(2);
  EXPECT_GT(g.bar(1).scaleY, 0);
  // Day 3 starts two frames after day 1, so after two frames it has not begun to grow.
  EXPECT_FLOAT_EQ(g.bar(3).scaleY, 0);
  h.frames(40);
  EXPECT_FLOAT_EQ(g.bar(3).scaleY, 1);
}

TEST_F(CardScreen, CostMarksAndAllZeroSpending) {
  const std::string zero = test::page("May 2026,Canteen spending,0,0,0,0 days", {"4,Mon,1 items,0,0,10:00,3,Water,0"});
  serve("0", {{kSuda, {zero, kDecember}}});
  open();
  // boxes() lists the shown page's days, December here: box 0 is Toast at cost 0, box 1 Tea at
  // 12.5.
  auto lineOf = [&](int box) -> cardboxin& {
    return static_cast<cardboxin&>(*view().boxes()[static_cast<size_t>(box)]->b2.children()[0]);
  };
  EXPECT_EQ(lineOf(0).cost.face(), 1);  // cost 0
  EXPECT_EQ(lineOf(1).cost.face(), 2);
  EXPECT_EQ(text(*lineOf(1).cost.child("txt")), "12.5");
  // The first page's items all spend 0: no bar, no average line.
  swipePages(400);
  ASSERT_EQ(cards().nowon, 0);
  for (int day = 1; day <= 31; ++day) EXPECT_FALSE(shownPage().bar(day).visible);
  // With a largest spending of 0 there is no scale to divide by, so neither bars nor the line can
  // be placed.
  EXPECT_FALSE(shownPage().avgline.visible);
}

TEST_F(CardScreen, PageStripSettlesOnAPageOrSpringsAtTheEnds) {
  // `before` brings the strip to the starting page and `dx` is the swipe under test. The expected
  // page counts from 0, so three pages open at 2. Swipes to the right lower the index, and at
  // either end it stays within the range.
  struct Case {
    const char* what;
    int pages;
    std::vector<float> before;
    float dx;
    int nowon;
  };
  const Case cases[] = {
      {"right from the last page turns one page", 3, {}, 150, 1},
      {"left from the last page springs back to it", 3, {}, -150, 2},
      {"right twice reaches the first page", 3, {150}, 150, 0},
      {"right past the first page springs to it", 3, {150, 150}, 150, 0},
      {"one page springs back on any drag", 1, {}, -300, 0},
      {"a tap returns to the pressed page", 3, {}, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> pages(static_cast<size_t>(c.pages), kNovember);
    serve("0", {{kSuda, pages}});
    // The cache of the pass before is still young and would bring back its pages.
    h.caches().LoadBYPASS = 1;
    open();
    for (float dx : c.before) swipePages(dx);
    swipePages(c.dx);
    EXPECT_EQ(cards().nowon, c.nowon);
    EXPECT_FLOAT_EQ(view().cardplace.x, -1019.f * static_cast<float>(c.nowon));
    EXPECT_EQ(currentDot(), c.nowon);
    EXPECT_EQ(view().tmpon, c.nowon);
  }
}

TEST_F(CardScreen, ParaIsTakenOnceAndTheSelectionIsKeptBetweenVisits) {
  serve("0", {{kSuda, {kNovember}}, {kChai, {kDecember}}, {kUser, {kNovember}}});
  // PARA outranks the reply's element 0, which asks for the first card here.
  h.state().PARA = "2";
  open();
  EXPECT_EQ(cards().nowsecard, 2);
  EXPECT_EQ(view().bigcard.inside.face(), 6);
  EXPECT_EQ(h.state().PARA, "");
  // Leaving and coming back (from the cache): the same card.
  cards().CARDout();
  h.frames(61);
  EXPECT_FALSE(cards().panel().visible);
  open();
  EXPECT_EQ(requests(2), 1u);
  EXPECT_EQ(cards().nowsecard, 2);
}

TEST_F(CardScreen, ListRowsSwitchCardsAndTheAddRowStartsAScan) {
  serve("0", {{kSuda, {kNovember, kDecember}}, {kChai, {kDecember}}});
  open();
  h.tap(view().headbtn);
  h.frames(31);
  EXPECT_EQ(view().liststa.face(), 2);
  EXPECT_FLOAT_EQ(view().cardlistplace.y, CardView::kListY);
  // A card row: that card, its last page, the list closed.
  h.tap(rows()[1]->darea);
  h.frames(31);
  EXPECT_EQ(cards().nowsecard, 1);
  // The new card has a single page, so its last one is 0; the index 1 of the card before would
  // name no page.
  EXPECT_EQ(cards().nowon, 0);
  EXPECT_EQ(view().bigcard.inside.face(), 4);
  EXPECT_EQ(view().bigcard.inside.carduser, "T00123");
  EXPECT_EQ(view().liststa.face(), 1);
  EXPECT_FLOAT_EQ(view().cardlistplace.y, CardView::kListY - view().listHeight());
  EXPECT_FLOAT_EQ(rows()[1]->l.alpha, 0);
  // The add row closes the list and opens the scanner.
  h.tap(view().headbtn);
  h.frames(31);
  h.tap(rows().back()->darea);
  h.frames(31);
  EXPECT_EQ(h.fake.scanner.scans, 1);
  EXPECT_EQ(view().liststa.face(), 1);
  EXPECT_FLOAT_EQ(view().cardlistplace.y, CardView::kListY - view().listHeight());
}

TEST_F(CardScreen, SwitchingBetweenTwoCardsOfOneTypeRedrawsTheFace) {
  const std::string other = "Mr Dan Rakdee¯Kelo School¯M.1/1-3|513|10|2";
  serve("0", {{kSuda, {kNovember}}, {other, {kNovember}}});
  open();
  h.tap(view().headbtn);
  h.frames(31);
  // Both cards are of type 2 and use face 3. Since setFace does nothing on the face already shown,
  // the switch has to enter the face anew, or the old id and code would stay.
  h.tap(rows()[1]->darea);
  EXPECT_EQ(view().bigcard.inside.child("txt3")->textContent(), "513");
  EXPECT_EQ(h.fake.qr.encoded.back(), "513");
}

TEST_F(CardScreen, PullingFarRefreshesKeepingCardAndPage) {
  serve("0", {{kSuda, {kNovember, kDecember}}, {kChai, {kDecember}}});
  open();
  h.tap(view().headbtn);
  h.frames(31);
  // Card 1 is chosen first because the reply names card 0: only then do the checks at the end tell
  // a kept selection from a fresh one.
  h.tap(rows()[1]->darea);
  h.frames(31);
  const ui::Point p = h.centre(view().darea);
  // A short pull settles back without a request.
  h.press(p.x, p.y);
  // 240 down stays below the limit, so the panel goes back to its rest line.
  for (int i = 1; i <= 4; ++i) h.move(p.x, p.y + 60.f * i);
  h.release();
  h.frames(31);
  EXPECT_EQ(requests(2), 1u);
  EXPECT_FLOAT_EQ(cards().panel().y, h.layout().restLine());
  // Beyond 60 percent of a quarter screen: refresh.
  h.press(p.x, p.y);
  for (int i = 1; i <= 8; ++i) h.move(p.x, p.y + 60.f * i);
  h.release();
  // The request is sent at the release, before any further frame runs, even though the cache is
  // young.
  EXPECT_EQ(requests(2), 2u);
  h.frames(61);
  EXPECT_EQ(cards().cardreload, 0);
  EXPECT_EQ(cards().nowsecard, 1);
  EXPECT_EQ(view().bigcard.inside.carduser, "T00123");
}

TEST_F(CardScreen, RemovalAsksTheBiometricCheckThenRemovesAndRefreshes) {
  // `ret` decides where the app goes after a removal: "1" is handed on as the parameter of the way
  // back and stays on screen 2, while "-1" gives an empty parameter and screen 1. That the removal
  // took place is told by `removed`, which names the asked card in both cases.
  struct Case {
    const char* ret;
    int nowM;
    const char* para;
  };
  for (const Case& c : {Case{"1", 2, "1"}, Case{"-1", 1, ""}}) {
    SCOPED_TRACE(c.ret);
    serve("0", {{kSuda, {kNovember}}, {kChai, {kDecember}}});
    replies["2001"] = {{"ret", c.ret}, {"removed", "512"}};
    h.caches().LoadBYPASS = 1;
    h.state().nowM = 2;
    open();
    h.fake.dialogs.shown.clear();
    h.tap(*view().lastbtn.child("lastb1"));
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].title, "Remove linked card");
    // The stored action reads button, operation, parameter: pressing button 1 calls CARDDEL with
    // 512.
    EXPECT_EQ(h.overlays().DIALOG_FUNC, "1→CARDDEL→512¦");
    h.fake.dialogs.choose(1);
    h.deliver();
    ASSERT_EQ(requests(2001), 1u);
    EXPECT_EQ(h.fake.http.withMode(2001)[0]->field("val"), "512");
    EXPECT_EQ(h.fake.haptics.log.back(), "vibrate");
    ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.fake.dialogs.shown[1].title, "Card Removed");
    EXPECT_EQ(h.fake.dialogs.shown[1].message, "Card 512 removed.");
    EXPECT_EQ(h.fake.dialogs.shown[1].cancelLabel, "Close");
    EXPECT_EQ(h.menu().backfunc, 1);
    EXPECT_EQ(h.menu().backfuncpara, c.para);
    EXPECT_EQ(h.state().nowM, c.nowM);
    EXPECT_EQ(requests(0), 1u);  // the configuration refresh
    h.fake.http.requests.clear();
  }
}

TEST_F(CardScreen, ThaiRemovalAlert) {
  h.state().LANG = 1;
  serve("0", {{kSuda, {kNovember}}});
  replies["2001"] = {{"ret", "-1"}, {"removed", "512"}};
  open();
  // Calling the operation directly leaves out the question, so the last dialog is the result.
  h.ops().call("CARDDEL", "512");
  h.deliver();
  ASSERT_FALSE(h.fake.dialogs.shown.empty());
  EXPECT_EQ(h.fake.dialogs.shown.back().title, "ลบบัตรเรียบร้อย");
  EXPECT_EQ(h.fake.dialogs.shown.back().message, "บัตรรหัส 512 ได้ยกเลิกการเชื่อมต่อแล้ว");
  EXPECT_EQ(h.fake.dialogs.shown.back().cancelLabel, "ปิด");
}

// A refusal ("-1" without the removed card's id, or another card's id) says so and leaves
// the screen and the navigation as they were.
TEST_F(CardScreen, ARefusedRemovalIsNotReportedAsDone) {
  struct Case {
    int lang;
    wire::Fields reply;
    const char* title;
    const char* message;
  };
  for (const Case& c :
       {Case{0, {{"ret", "-1"}}, "Card not removed", "Card 512 could not be removed. Please try again."},
        Case{0,
             {{"ret", "0"}, {"removed", "41001"}},
             "Card not removed",
             "Card 512 could not be removed. Please try again."},
        Case{1, {{"ret", "-1"}}, "ลบบัตรไม่สำเร็จ", "ไม่สามารถลบบัตรรหัส 512 ได้ กรุณาลองใหม่อีกครั้ง"}}) {
    SCOPED_TRACE(c.title);
    h.state().LANG = c.lang;
    serve("0", {{kSuda, {kNovember}}});
    replies["2001"] = c.reply;
    h.caches().LoadBYPASS = 1;
    open();
    h.fake.dialogs.shown.clear();
    // open() has sent its own requests; emptied here, the list shows whether CARDDEL asked for the
    // configuration.
    h.fake.http.requests.clear();
    h.ops().call("CARDDEL", "512");
    h.deliver();
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].title, c.title);
    EXPECT_EQ(h.fake.dialogs.shown[0].message, c.message);
    // A removal that is done sets backfunc to 1; 0 means that no way back was prepared.
    EXPECT_EQ(h.menu().backfunc, 0);
    EXPECT_EQ(h.state().nowM, 2);
    EXPECT_EQ(requests(0), 0u);
  }
}

// A removal that never reached the server says so and leaves the card and the screen as they are.
TEST_F(CardScreen, ARemovalWithoutAReplySaysItWasNotSaved) {
  const std::pair<int, std::string> languages[] = {{0, "Not saved — no connection"}, {1, "ไม่ได้บันทึก — ไม่มีการเชื่อมต่อ"}};
  serve("0", {{kSuda, {kNovember}}, {kChai, {kDecember}}});
  h.caches().LoadBYPASS = 1;
  open();
  // The screen is opened once for both languages: the second pass can work only because the
  // failure in the first left the card and its buttons in place.
  for (const auto& [lang, title] : languages) {
    SCOPED_TRACE(lang);
    h.state().LANG = lang;
    h.fake.dialogs.shown.clear();
    h.fake.http.requests.clear();
    h.tap(*view().lastbtn.child("lastb1"));
    h.fake.dialogs.choose(1);
    ASSERT_EQ(requests(2001), 1u);
    // Mode 2001 has no scripted reply here, so the request waits until it is failed by hand; it is
    // the last one in the list.
    h.fake.http.fail(h.fake.http.requests.size() - 1, "network unreachable");
    h.deliver();
    h.frames(61);
    ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.fake.dialogs.shown[1].title, title);
    EXPECT_EQ(h.fake.dialogs.shown[1].cancelLabel, lang == 1 ? "ปิด" : "Close");
    EXPECT_EQ(h.menu().backfunc, 0);
    EXPECT_EQ(h.state().nowM, 2);
    EXPECT_EQ(requests(0), 0u);  // no configuration refresh: nothing changed
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(view().bigcard.inside.carduser, "512");
  }
}

// Report lost and Top up are not open: they say so at once, before any biometric check.
TEST_F(CardScreen, OtherBottomButtonsLeadToTheNotYetOpenAlert) {
  h.fake.biometrics.available = true;
  // With the check switched on and available, an attempt would leave a reason in the fake; with it
  // off, the empty list would say nothing.
  h.state().FACEIDON = 1;
  serve("0", {{kSuda, {kNovember}}});
  open();
  for (const char* b : {"lastb2", "lastb3"}) {
    h.fake.dialogs.shown.clear();
    h.tap(*view().lastbtn.child(b));
    EXPECT_TRUE(h.fake.biometrics.reasons.empty());
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].title, "Sorry, this feature is not available for your account yet");
    EXPECT_EQ(h.fake.http.withMode(2001).size(), 0u);
  }
}

TEST_F(CardScreen, NoLinkedCardShowsTheEmptyStateAndTheBlankCardScans) {
  serve("0", {});
  open();
  EXPECT_TRUE(cards().panel().visible);
  EXPECT_TRUE(view().empty.visible);
  EXPECT_EQ(view().bigcard.inside.face(), 1);
  EXPECT_TRUE(view().pages().empty());
  EXPECT_TRUE(view().boxes().empty());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_TRUE(rows()[0]->addRow);
  h.tap(view().bigcard.inside.darea);
  EXPECT_EQ(h.fake.scanner.scans, 1);
  // One line and one action: no update line over it, no card actions, the line above the button.
  EXPECT_FALSE(view().updatetxt.visible);
  EXPECT_FALSE(view().lastbtn.visible);
  ASSERT_TRUE(view().linkbtn.visible);
  for (const ui::Text* t : test::shownTexts(view().empty)) {
    EXPECT_LE(t->box.y + t->box.h, view().linkbtn.y) << t->text;
    EXPECT_GE(t->size, h.layout().pt(theme::kMinPt) - 0.01f);
  }
  EXPECT_GE(view().linkbtn.bounds().h, h.layout().minTarget() - 0.01f);
  h.tap(view().linkbtn);
  EXPECT_EQ(h.fake.scanner.scans, 2);
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
}

TEST_F(CardScreen, CardWithoutPagesAndIndexesBeyondTheListAreShownSafely) {
  serve("7", {{kSuda, {}}});
  open();
  // The reply asks for index 7 of a list with one card, so the first is taken.
  EXPECT_EQ(cards().nowsecard, 0);
  EXPECT_TRUE(view().nopage.visible);
  EXPECT_TRUE(view().pages().empty());
  EXPECT_EQ(text(view().t1), "");
}

TEST_F(CardScreen, OfflineTheCacheIsDrawn) {
  serve("0", {{kSuda, {kNovember}}});
  open();
  cards().CARDout();
  h.frames(61);
  // Stale, but the app counts itself offline: the cache, no request.
  h.fake.files.setModifiedMs(h.caches().cachePath("card"), h.fake.timers.nowMs() - 120000);
  h.state().OFFLINE = 1;
  open();
  EXPECT_EQ(requests(2), 1u);
  EXPECT_TRUE(cards().panel().visible);
  EXPECT_EQ(text(view().nametxt), "Suda Rakdee");
}

// A device and the stage scale that goes with it; the scale is set by hand because the fixture
// works at 1 otherwise.
struct Phone {
  const char* name;
  test::DeviceProfile profile;
  float mul;
};
// Names the case in test listings instead of the bytes of the whole profile.
void PrintTo(const Phone& p, std::ostream* os) { *os << p.name; }

// GetParam() is static, so it can be used for the CardFixture base although the WithParamInterface
// base is built after it. MUL is set once the harness exists and before open() lays the screen
// out.
class CardScreenOnAPhone : public test::CardFixture, public ::testing::WithParamInterface<Phone> {
 protected:
  CardScreenOnAPhone() : CardFixture(GetParam().profile) { h.state().MUL = GetParam().mul; }
};

// The large card's face reads at its size and its code takes its smallest side; the texts
// beside it stand one under another, above the page strip.
TEST_P(CardScreenOnAPhone, TheLargeCardReadsAndItsTextsDoNotOverlap) {
  // One record for each of the student, staff and user types, as their faces hold different texts
  // and the user's has no code.
  for (const std::string& record : {kSuda, kChai, kUser}) {
    SCOPED_TRACE(record);
    serve("0", {{record, {kNovember}}});
    h.caches().LoadBYPASS = 1;
    open();
    CardView& v = view();
    // Sizes on the face are in its own units; the card's scale brings them to the stage's, in
    // which the limits are given.
    const float scale = v.card.scaleX;
    for (const ui::Text* t : test::shownTexts(*v.bigcard.inside.shownFace())) {
      if (t->text != "K") {
        EXPECT_GE(t->size * scale, h.layout().pt(theme::kMinPt) - 0.01f) << t->text;
      }
    }
    const ui::Node* code = v.bigcard.inside.child("qrplace");
    if (code && !code->content.empty()) {
      // The smallest size is in screen pixels, so MUL is applied on top of the card's scale.
      EXPECT_GE(code->bounds().w * scale * h.state().MUL, cardselectinside::kCodeMinPx - 0.01f);
    }
    float bottom = 0;
    for (ui::Node* n : {&v.nametxt, &v.idtxt, &v.amtxt, &v.updatetxt}) {
      const ui::Text& t = std::get<ui::Text>(n->content.back());
      EXPECT_GE(t.box.y, bottom - 0.01f) << t.text;
      // card.x is the middle of the card, so half the scaled width from it is the right edge that
      // the texts must clear.
      EXPECT_GE(t.box.x, v.card.x + cardselectinside::kWidth * scale / 2) << t.text;
      // Each text's lower edge becomes the limit for the next, so the order of the list is the
      // order on screen.
      bottom = t.box.y + t.box.h;
    }
    EXPECT_LE(bottom, CardView::kStripY);
  }
}

// A student card keeps its id, class and number on a phone's large card, whole and one row
// under another inside the face.
TEST_P(CardScreenOnAPhone, TheStudentFaceKeepsItsClassAndNumber) {
  serve("0", {{kSuda, {kNovember}}});
  open();
  const ui::Node& face = *view().bigcard.inside.shownFace();
  // Heights on the face count from its middle, so the top edge is minus half the height.
  float bottom = -cardselectinside::kHeight / 2;
  for (const char* name : {"txt3", "txt4", "txt5"}) {
    const ui::Node* n = face.child(name);
    ASSERT_NE(n, nullptr) << name;
    EXPECT_TRUE(n->visible) << name;
    const ui::Text& t = std::get<ui::Text>(n->content.back());
    EXPECT_EQ(t.text.find("…"), std::string::npos) << t.text;
    EXPECT_LE(n->y + t.box.y + t.box.h, cardselectinside::kHeight / 2) << name;
    // The number may stand beside the class: txt5 is held to the face's lower edge but not to a
    // row under txt4.
    if (std::string(name) != "txt5") {
      EXPECT_GE(n->y + t.box.y, bottom - 0.01f) << name;
      bottom = n->y + t.box.y + t.box.h;
    }
  }
  EXPECT_EQ(face.child("txt4")->textContent(), "M.3/2");
  EXPECT_EQ(face.child("txt5")->textContent(), "15");
}

// The lambda gives each case its name; googletest takes only letters, digits and underscores
// there, which rules out names with spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Phones, CardScreenOnAPhone,
    ::testing::Values(Phone{"iphone8", {.width = 750, .height = 1334, .dpi = 326}, 0.5556f},
                      Phone{"androidHd", {.brand = "samsung", .width = 720, .height = 1280, .dpi = 320}, 0.5556f},
                      Phone{"androidFhd", {.brand = "samsung", .width = 1080, .height = 1920, .dpi = 480}, 1.0f}),
    [](const ::testing::TestParamInfo<Phone>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelo
