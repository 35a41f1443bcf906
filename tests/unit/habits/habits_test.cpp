// The habit screen: loading, the student and teacher views, semesters, cards, refreshing.
#include "habit_fixture.h"

#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"

namespace kelo {
namespace {

using test::HabitFixture;

// Opens the habit screen on the small school of the fixture and checks what it shows at rest and
// after taps, swipes, pulls and time-outs. The data runs from the canned mode 5 reply, or its
// cached copy, into the card in nowsehabit and the semester in habiton, and from there to the two
// record columns, the badge, the strip and its dots. Tests edit the cards or the state first and
// then call open(). A test that opens twice has to decide whether the young cache may be used or
// LoadBYPASS must force a new request.
class HabitScreen : public HabitFixture {};

TEST_F(HabitScreen, StudentViewShowsScoreCountersAndFill) {
  open();
  EXPECT_EQ(requests(5), 1u);
  EXPECT_EQ(screen().nowsehabit, 0);
  EXPECT_EQ(screen().habiton, 1);  // the newest semester
  EXPECT_FALSE(view().teacherView());
  EXPECT_EQ(view().badgeText().textContent(), "12");
  EXPECT_FALSE(view().addbtn().visible);
  EXPECT_EQ(left().t.textContent(), "2");
  // The left counter is the number of good records, 2, while the right one adds up points: 3 + 2 =
  // 5.
  EXPECT_EQ(right().t.textContent(), "5");
  EXPECT_FLOAT_EQ(view().badgeFill().height(), 78);
  EXPECT_EQ(texts(left()), (std::vector<std::string>{"Helped the teacher", "Joined an activity"}));
  EXPECT_EQ(texts(right()), (std::vector<std::string>{"Late for class", "No name badge"}));
  // The entry reads "Miss Suda Rakdee"; the title is dropped for the name line.
  EXPECT_EQ(view().nametxt.textContent(), "Suda Rakdee");
  EXPECT_EQ(view().idtxt.textContent(), "41001");
  EXPECT_EQ(view().amtxt.textContent(), "Score 88");
  EXPECT_EQ(view().updatetxt.textContent(), "Updated 09:00");
  // The reply's list begins with the default index and the update text; both are taken off, which
  // leaves the 2 cards out of 4 items.
  EXPECT_EQ(screen().habitlist.size(), 2u);  // only the card entries remain
  // At rest: columns in, badge grown, the body on its rest line.
  EXPECT_EQ(left().x, 0);
  EXPECT_EQ(right().x, 0);
  EXPECT_EQ(view().c.scaleX, 1);
  EXPECT_FLOAT_EQ(view().y, h.state().TOPH + h.state().GAPTOP);
}

TEST_F(HabitScreen, RowPictureAndDateTextFollowTheView) {
  struct Case {
    int card;
    std::string student;  // the first name a giver's record carries in its ninth field
    bool photo;
    std::string date;
    std::string text;
    std::string picture;  // the request the row's picture makes
  };
  const Case cases[] = {{0, "", false, "3 Nov 2026 09:15", "Helped the teacher", "AppIcon/HB5.png"},
                        {1, "", true, "3 Nov 2026", "Told the truth", "stdPic/41003.jpg"},
                        {1, "Nicha", true, "Nicha · 3 Nov", "Told the truth", "stdPic/41003.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("card " + std::to_string(c.card) + " " + c.student);
    // The third case appends the name to the record that the second case reads without one, so the
    // order of the cases matters.
    if (!c.student.empty()) cards[1].semesters[1].records[0] += "," + c.student;
    h.state().PARA = std::to_string(c.card);
    // Forces a new request; the cache written by the previous pass is still young and lacks the
    // edited record.
    h.caches().LoadBYPASS = 1;
    open();
    habitbox& row = *left().rows().at(0);
    // A giver's row shows the photo of the student in the record, and a student's own row shows
    // the picture of the category, here HB5 for category 5.
    EXPECT_EQ(row.pf.visible, c.photo);
    EXPECT_EQ(row.imgplace.visible, !c.photo);
    // A phone's narrow column may cut the end of the date line, never the name before it.
    EXPECT_EQ(row.dt.child("t")->textContent().rfind(c.date, 0), 0u) << row.dt.child("t")->textContent();
    EXPECT_EQ(row.t.textContent(), c.text);
    bool asked = false;
    for (const auto& r : h.fake.http.requests) asked = asked || r.url == "http://school.test/" + c.picture;
    EXPECT_TRUE(asked) << c.picture;
  }
}

TEST_F(HabitScreen, TeacherViewShowsTheAddButtonAndNoScore) {
  h.state().PARA = "1";
  open();
  // PARA picks the card for one opening and is emptied once it has been used.
  EXPECT_TRUE(h.state().PARA.empty());
  EXPECT_EQ(screen().nowsehabit, 1);
  EXPECT_TRUE(view().teacherView());
  // The semester header carries -1 as its score, which is shown as no text at all.
  EXPECT_EQ(view().badgeText().textContent(), "");
  EXPECT_FLOAT_EQ(view().badgeFill().height(), 58);
  EXPECT_EQ(left().t.textContent(), "1");
  EXPECT_EQ(right().t.textContent(), "6");
  EXPECT_EQ(view().addbtn().face(), 1);
  // The add button's tap opens the give-habit popup by name.
  const size_t impacts = static_cast<size_t>(h.fake.haptics.count("impact"));
  h.tap(view().addLight());
  EXPECT_EQ(static_cast<size_t>(h.fake.haptics.count("impact")), impacts + 1);
  EXPECT_EQ(view().addLight().alpha, 0);
}

TEST_F(HabitScreen, ASemesterWithoutRecordsShowsTheNoticeInTheUsersLanguage) {
  // Only the newest semester is emptied, as that is the one the screen opens on.
  cards[0].semesters[1].records.clear();
  for (int lang : {0, 1}) {
    SCOPED_TRACE("LANG " + std::to_string(lang));
    h.state().LANG = lang;
    h.caches().LoadBYPASS = 1;
    open();
    for (HabitRecordList* column : {&left(), &right()}) {
      EXPECT_TRUE(column->noinfo.visible);
      // The notice has one face per language: face 1 for LANG 0 and face 2 for LANG 1.
      EXPECT_EQ(column->noinfo.face(), lang + 1);
      EXPECT_TRUE(column->rows().empty());
      EXPECT_EQ(column->t.textContent(), "0");
    }
    EXPECT_EQ(view().habitplace.children()[1]->child(lang == 0 ? "t1" : "t2")->visible, true);
  }
}

TEST_F(HabitScreen, SwipingTheStripChangesTheSemesterAndItsDots) {
  open();
  ui::Node& page = *view().habitplace.children()[1];
  const ui::Point p = h.centre(page);
  h.press(p.x, p.y);
  // The finger moves 400 to the right in steps of 100, which brings in the earlier semester, index
  // 0.
  for (int i = 1; i <= 4; ++i) h.move(p.x + 100.f * i, p.y);
  h.release(p.x + 400, p.y);
  // The index changes at the release, before the strip has finished moving.
  EXPECT_EQ(screen().habiton, 0);
  h.frames(100);
  EXPECT_FLOAT_EQ(view().habitplace.x, 0);
  EXPECT_EQ(texts(left()), (std::vector<std::string>{"Helped a classmate"}));
  EXPECT_EQ(view().badgeText().textContent(), "95");
  // Face 2 marks the semester shown and face 1 the others, so the two dots have traded faces.
  EXPECT_EQ(view().dotplace.children()[0]->face(), 2);
  EXPECT_EQ(view().dotplace.children()[1]->face(), 1);
  // A tap on a card moves the strip to it but keeps the semester shown.
  h.tap(*view().habitplace.children()[1]);
  h.frames(40);
  // Page 1 rests one pitch to the left. The strip's position and habiton can therefore differ
  // after a tap, unlike after a swipe.
  EXPECT_FLOAT_EQ(view().habitplace.x, -HabitView::kStripPitch);
  EXPECT_EQ(screen().habiton, 0);
}

TEST_F(HabitScreen, OneSemesterSpringsBackAndKeepsItsDotInPlace) {
  // Only the newest semester is left, so a swipe has no neighbour to go to and the strip must
  // return to 0.
  cards[0].semesters.erase(cards[0].semesters.begin());
  open();
  EXPECT_EQ(view().dotplace.x, 0);
  ui::Node& page = *view().habitplace.children()[0];
  const ui::Point p = h.centre(page);
  h.press(p.x, p.y);
  h.move(p.x - 300, p.y);
  h.release(p.x - 300, p.y);
  h.frames(40);
  EXPECT_FLOAT_EQ(view().habitplace.x, 0);
  EXPECT_EQ(screen().habiton, 0);
}

TEST_F(HabitScreen, DotRowIsCentredForSeveralSemesters) {
  cards[0].semesters.push_back(cards[0].semesters[0]);
  open();
  // With three dots, 27 * 3 / 2 = 40.5 is floored to 40, and taking off 8.5 puts the row at -31.5.
  EXPECT_FLOAT_EQ(view().dotplace.x, -(std::floor(27.f * 3 / 2) - 8.5f));
  EXPECT_EQ(screen().habiton, 2);
}

TEST_F(HabitScreen, ChoosingACardFromTheListShowsItsNewestSemester) {
  open();
  h.tap(view().headbtn);
  h.frames(40);
  EXPECT_TRUE(view().listOpen());
  EXPECT_FLOAT_EQ(view().habitlistplace.y, HabitView::kListTop);
  const std::vector<ui::Node*> rows = screen().listRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->find("idtxt")->textContent(), "T10231");
  h.tap(*rows[1]);
  h.frames(100);
  EXPECT_EQ(screen().nowsehabit, 1);
  EXPECT_EQ(screen().habiton, 1);
  EXPECT_FALSE(view().listOpen());
  // The closed list rests its whole height above its open position.
  EXPECT_FLOAT_EQ(view().habitlistplace.y, HabitView::kListTop - view().listHeight());
  EXPECT_TRUE(view().teacherView());
  EXPECT_EQ(view().idtxt.textContent(), "T10231");
  // Choosing a card redraws from the data already loaded, so the count stays at the first request.
  EXPECT_EQ(requests(5), 1u);  // rebuilt from the kept data
}

TEST_F(HabitScreen, CardChoiceAndSemesterSurviveAReentryButTheSemesterResets) {
  open();
  // Set directly to stand for a user's choice of the second card and its older semester.
  screen().nowsehabit = 1;
  screen().habiton = 0;
  open();  // the young cache is drawn
  EXPECT_EQ(requests(5), 1u);
  EXPECT_EQ(screen().nowsehabit, 1);
  // Entering again keeps the card but returns to the newest semester, index 1 of the two.
  EXPECT_EQ(screen().habiton, 1);
}

TEST_F(HabitScreen, ADeviceWithoutCardsShowsTheEmptyNotice) {
  cards.clear();
  open();
  EXPECT_TRUE(view().nocard.visible);
  EXPECT_FALSE(view().slide.visible);
  EXPECT_FALSE(view().headbtn.visible);
  EXPECT_TRUE(view().visible);
  // One line and one action: no update line over the notice; the button under it scans.
  EXPECT_FALSE(view().updatetxt.visible);
  ASSERT_TRUE(view().linkbtn.visible);
  for (const ui::Text* t : test::shownTexts(view().nocard)) EXPECT_LE(t->box.y + t->box.h, view().linkbtn.y);
  // The small allowance covers float rounding in the scaled bounds.
  EXPECT_GE(view().linkbtn.bounds().h, h.layout().minTarget() - 0.01f);
  h.tap(view().linkbtn);
  EXPECT_EQ(h.fake.scanner.scans, 1);
}

TEST_F(HabitScreen, AnIndexBeyondTheCardsShowsTheFirstCard) {
  defaultCard = "7";
  open();
  // There are two cards, so index 7 matches none and the screen falls back to index 0 instead of
  // reading past the list.
  EXPECT_EQ(screen().nowsehabit, 0);
  EXPECT_EQ(view().idtxt.textContent(), "41001");
}

TEST_F(HabitScreen, PullingPastSixtyPercentRefreshesAndTheReplySettles) {
  open();
  // The pull is measured against a quarter of the screen height; 0.7 of it lies past the 60
  // percent at which a release refreshes.
  const float a = h.state().H / 4;
  const ui::Point p = h.centre(view().updatetxt);
  h.press(p.x, p.y);
  for (int i = 1; i <= 8; ++i) h.move(p.x, p.y + 0.7f * a * i / 8);
  h.release(p.x, p.y + 0.7f * a);
  EXPECT_EQ(requests(5), 2u);
  EXPECT_EQ(screen().habitreload, 0);  // the answer came at once and was applied
  h.frames(100);
  // The body eases back, so the offset is compared with a tolerance and not for an exact 0.
  EXPECT_NEAR(screen().drag().offset(), 0, 0.5);
}

TEST_F(HabitScreen, OfflineTheOldCacheIsDrawnAndTheTimeOutRerunsTheFileStep) {
  open();
  // Five days make the cached file old enough for a request to be tried; the LL suffix keeps the
  // product in 64 bits.
  h.fake.timers.advance(5 * 86400 * 1000LL);
  answer = false;
  h.caches().LoadBYPASS = 0;
  open();
  EXPECT_EQ(requests(5), 2u);
  // With no reply coming, the five seconds let the request time out, after which the step that
  // reads the file runs again and draws the old score of 12.
  h.advance(5000);
  EXPECT_EQ(h.link().RunLatest, "HABITFILE");
  h.frames(10);
  EXPECT_EQ(view().badgeText().textContent(), "12");
}

TEST_F(HabitScreen, LeavingSlidesTheBodyOutAndHidesIt) {
  open();
  screen().HABITout();
  h.frames(61);
  EXPECT_FALSE(view().visible);
  // Out of sight means one screen height below the rest line, which is TOPH + GAPTOP.
  EXPECT_FLOAT_EQ(view().y, h.state().TOPH + h.state().GAPTOP + h.state().H);
}

test::DeviceProfile tablet() {
  test::DeviceProfile p;
  p.width = 1536;
  p.height = 2048;
  p.dpi = 264;
  return p;
}

// A tablet's card holds the date line and two lines at body size; a phone's 160-unit pitch
// keeps the record text on one smaller line. Either way every line lies inside the card.
class HabitRowsOnATablet : public HabitFixture {
 protected:
  HabitRowsOnATablet() : HabitFixture(tablet()) {}
};

// Checks each row of a column against the card's height and, when body is true, also wrapping,
// text size and the gap below the date. The first content of both nodes must be a Text, as
// std::get throws otherwise.
void expectRowsReadable(test::Harness& h, HabitRecordList& column, bool body) {
  const float pointPx = h.layout().pointPx();
  for (habitbox* row : column.rows()) {
    const ui::Text& date = std::get<ui::Text>(row->dt.child("t")->content.front());
    const ui::Text& text = std::get<ui::Text>(row->t.content.front());
    // Turns the drawn size into points: the font size times the horizontal scale on stage, divided
    // by the pixels in one point. Taking the absolute value keeps a mirrored node from giving a
    // negative size.
    const float points = text.size * std::abs(row->t.stageTransform().a) / pointPx;
    EXPECT_EQ(text.body, body) << text.text;
    if (body) {
      EXPECT_TRUE(text.wrap) << text.text;
      EXPECT_GE(points, 15 - 0.05f) << text.text;
      EXPECT_LE(points, 17 + 0.05f) << text.text;
      // The date must end before the first text line begins; half a unit is allowed for rounding.
      EXPECT_LE(row->dt.y + date.box.bottom(), row->t.y + text.box.y + 0.5f) << text.text;
    }
    EXPECT_LE(row->t.y + text.box.bottom(), habitbox::kHeight + 0.5f) << text.text;
  }
}

TEST_F(HabitRowsOnATablet, RecordTextsReadAtBodySizeOnTwoLinesInBothViews) {
  for (const char* card : {"0", "1"}) {
    SCOPED_TRACE(std::string("card ") + card);
    h.state().PARA = card;
    // Without this the second pass could be drawn from the cache of the first.
    h.caches().LoadBYPASS = 1;
    open();
    expectRowsReadable(h, left(), true);
    expectRowsReadable(h, right(), true);
  }
  // The loop ends on card 1, so these are the teacher's bad records, in full and in the order of
  // the reply.
  EXPECT_EQ(texts(right()), (std::vector<std::string>{"Rude language", "Late at the gate"}));
}

TEST_F(HabitScreen, RecordTextsOnAPhoneKeepOneSmallerLineInsideTheCard) {
  open();
  // With body false the helper checks that the text is not marked as body text and that it ends
  // inside the card; size and wrapping are left open.
  expectRowsReadable(h, left(), false);
  expectRowsReadable(h, right(), false);
}

}  // namespace
}  // namespace kelo
