// The term strip and the category boxes: counts and shares, opening and closing, swiping.
#include "attendance_fixture.h"

namespace kelo {
namespace {

using test::rec;
using test::termBlock;
using test::timeEntry;

class AttendanceBoxes : public test::AttendanceFixture {
 protected:
  AttendanceBoxes() {
    entries = {timeEntry("Miss Mali Kaewmanee", "41001", "2")};
    graphs = {""};
    terms = {
        {termBlock("80,1,2563", {rec("A", "07:10:00", 0, 0), rec("B", "08:10:00", 1, 0), rec("C", "07:00:00", 0, 1),
                                 rec("C", "16:00:00", 0, 1), rec("D", "00:00:00", 0, 4)}),
         termBlock("45,2,2563", {rec("E", "07:10:00", 0, 1), rec("E", "16:00:00", 0, 1), rec("F", "07:05:00", 0, 1),
                                 rec("G", "06:55:00", 0, 0), rec("H", "07:00:00", 0, 0), rec("I", "07:20:00", 0, 0)}),
         termBlock("10,3,2563", {})}};
  }
  // Swipes the shown term page by dx pixels and lets the strip settle.
  void swipe(float dx) {
    const ui::Point p = h.centre(page(screen().timeon));
    h.press(p.x, p.y);
    for (int i = 1; i <= 6; ++i) h.move(p.x + dx * static_cast<float>(i) / 6, p.y);
    h.release();
    h.frames(61);
  }
  timeheader& box(int category) {
    for (timeheader* b : boxes()) {
      if (b->category == category) return *b;
    }
    ADD_FAILURE() << "no box of category " << category;
    return *boxes().front();
  }
};

TEST_F(AttendanceBoxes, BoxesPerCategoryWithCountAndShare) {
  screen().timeon = -1;
  open();
  // The last term has no records: no boxes, and the block under them right below.
  EXPECT_EQ(screen().timeon, 2);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FLOAT_EQ(view().lastbg.y, view().boxesTop());

  swipe(600);  // with its momentum, two pages back
  ASSERT_EQ(screen().timeon, 0);
  // Term 1: arrivals 2 (one of them late), one in-and-out day, one absence; no leave box.
  ASSERT_EQ(boxes().size(), 4u);
  EXPECT_EQ(box(0).t1.textContent(), "2");
  EXPECT_EQ(box(0).t2.child("txt")->textContent(), "2.5 %");
  EXPECT_EQ(box(1).t1.textContent(), "1");
  EXPECT_EQ(box(1).ic, 1);
  EXPECT_EQ(box(2).t1.textContent(), "1");
  EXPECT_EQ(box(4).t1.textContent(), "1");
  EXPECT_EQ(box(4).bg1.children()[0]->child("ttime")->textContent(), "");
  EXPECT_EQ(box(2).face(), 3);
  const float head = box(0).headHeight();
  for (size_t i = 0; i < boxes().size(); ++i) EXPECT_FLOAT_EQ(boxes()[i]->y, head * static_cast<float>(i));
  EXPECT_FLOAT_EQ(view().lastbg.y, view().boxesTop() + 4 * head);
  // The bar: the late arrival counts in the late segment only.
  const auto& segments = page(0).barplace.children();
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_FLOAT_EQ(segments[0]->scaleX, 910.f / 70 * 1);
  EXPECT_FLOAT_EQ(segments[2]->x, segments[1]->x + segments[1]->scaleX);
  EXPECT_FLOAT_EQ(page(0).leftx, 439);
  EXPECT_FLOAT_EQ(page(1).leftx, 112);
}

TEST_F(AttendanceBoxes, OpeningAndClosingReplacesTheBoxesBelow) {
  open();
  swipe(300);  // to the second term
  ASSERT_EQ(screen().timeon, 1);
  ASSERT_EQ(boxes().size(), 2u);
  timeheader& inout = box(1);
  timeheader& arrived = box(0);
  ASSERT_EQ(inout.ic, 2);
  // Two lines: F, then E with its two times.
  EXPECT_EQ(inout.bg1.children()[0]->child("tdate")->textContent(), "F");
  EXPECT_EQ(inout.bg1.children()[1]->child("ttime")->textContent(), "16:00:00");
  ASSERT_EQ(arrived.ic, 3);
  EXPECT_FLOAT_EQ(arrived.openHeight(), 177);

  const float head = arrived.headHeight();
  h.fake.haptics.log.clear();
  h.tap(arrived.darealist);
  h.frames(31);
  EXPECT_TRUE(arrived.open);
  EXPECT_EQ(arrived.btn.face(), 2);
  EXPECT_TRUE(arrived.maskbox.visible);
  EXPECT_FLOAT_EQ(inout.y, head + 177);
  EXPECT_FLOAT_EQ(view().lastbg.y, view().boxesTop() + 2 * head + 177);
  EXPECT_EQ(h.fake.haptics.count("impact"), 1);
  const float closedHeight = view().contentHeight() - 177;

  h.tap(inout.darealist);
  h.frames(31);
  EXPECT_FLOAT_EQ(view().lastbg.y, view().boxesTop() + 2 * head + 177 + inout.openHeight());

  h.tap(arrived.darealist);
  h.frames(31);
  EXPECT_FALSE(arrived.open);
  EXPECT_FALSE(arrived.maskbox.visible);
  EXPECT_FLOAT_EQ(inout.y, head);
  EXPECT_FLOAT_EQ(view().lastbg.y, view().boxesTop() + 2 * head + inout.openHeight());
  EXPECT_FLOAT_EQ(view().contentHeight(), closedHeight + inout.openHeight());
}

TEST_F(AttendanceBoxes, SwipingTermsSnapsAPageAndStopsAtTheEnds) {
  open();
  ASSERT_EQ(screen().timeon, 2);
  swipe(-600);  // past the last page
  EXPECT_EQ(screen().timeon, 2);
  EXPECT_FLOAT_EQ(view().termstrip.x, -2 * 1019);
  swipe(300);
  EXPECT_EQ(screen().timeon, 1);
  EXPECT_FLOAT_EQ(view().termstrip.x, -1019);
  EXPECT_EQ(view().dotplace.children()[1]->face(), 2);
  EXPECT_EQ(boxes().size(), 2u);
  // A tap goes back to the pressed page.
  h.tap(page(1));
  h.frames(31);
  EXPECT_EQ(screen().timeon, 1);
  EXPECT_FLOAT_EQ(view().termstrip.x, -1019);
}

}  // namespace
}  // namespace kelo
