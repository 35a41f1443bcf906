// Record columns: rows and their scroll, the delete action's rules, removal and its refresh.
#include "habit_fixture.h"
#include "shell/app_state.h"

namespace kelo {
namespace {

using test::HabitFixture;
using test::habitRecord;
using State = RowDeleteAction::State;

class RecordList : public HabitFixture {
 protected:
  void openTeacher() {
    h.state().PARA = "1";
    open();
  }
  // Drags the column's row `index` by dy and lets it settle.
  void dragRow(HabitRecordList& column, size_t index, float dy) {
    const ui::Point p = h.centre(column.rows().at(index)->darea);
    h.press(p.x, p.y);
    for (int i = 1; i <= 5; ++i) h.move(p.x, p.y + dy * static_cast<float>(i) / 5);
    h.release(p.x, p.y + dy);
  }
};

TEST_F(RecordList, RowsStandApartAndAShortColumnReturnsToRest) {
  cards[0].semesters[1].records = {habitRecord(5, 0, "1", "Only one")};
  open();
  ASSERT_EQ(left().rows().size(), 1u);
  EXPECT_FLOAT_EQ(left().boxplace.y, HabitRecordList::kRestY);
  EXPECT_FLOAT_EQ(left().boxplace.x, -480);
  EXPECT_FLOAT_EQ(right().boxplace.x, 20);
  EXPECT_FALSE(left().noinfo.visible);
  EXPECT_TRUE(right().noinfo.visible);
  dragRow(left(), 0, -300);
  h.frames(40);
  EXPECT_FLOAT_EQ(left().boxplace.y, HabitRecordList::kRestY);
}

TEST_F(RecordList, ALongColumnScrollsWithinItsBounds) {
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i)
    many.push_back(habitRecord(6, 0, std::to_string(1000 + i), "Good " + std::to_string(i)));
  cards[0].semesters[1].records = many;
  open();
  const std::vector<habitbox*> rows = left().rows();
  ASSERT_EQ(rows.size(), 200u);
  EXPECT_EQ(left().t.textContent(), "200");
  EXPECT_FLOAT_EQ(rows[199]->y, 160.f * 199);
  EXPECT_EQ(rows[199]->t.textContent(), "Good 199");
  // An upward drag glides on by the same distance again.
  dragRow(left(), 0, -400);
  const float dragged = left().boxplace.y;
  EXPECT_FLOAT_EQ(dragged, HabitRecordList::kRestY - 400);
  h.frames(70);
  EXPECT_FLOAT_EQ(left().boxplace.y, dragged - 400);
  // Pulled down past the first row it springs back to rest.
  dragRow(left(), 6, 900);  // a row inside the column's window
  h.frames(40);
  EXPECT_FLOAT_EQ(left().boxplace.y, HabitRecordList::kRestY);
}

TEST_F(RecordList, TheStudentViewNeverOpensADeleteAction) {
  open();
  h.tap(left().rows()[0]->darea);
  h.frames(40);
  EXPECT_EQ(left().rows()[0]->addon.state(), State::Closed);
}

TEST_F(RecordList, TapsOpenAndCloseOneRowAtATime) {
  openTeacher();
  habitbox& good = *left().rows()[0];
  habitbox& bad = *right().rows()[0];
  habitbox& automatic = *right().rows()[1];  // habit id 0
  EXPECT_EQ(good.tran, "801");
  EXPECT_EQ(good.habitid, 9);
  h.tap(good.darea);
  EXPECT_EQ(good.addon.state(), State::Opening);
  h.frames(40);
  EXPECT_EQ(good.addon.state(), State::Open);
  EXPECT_TRUE(good.addon.delbtn.visible);
  // Tapping the open row closes it.
  h.tap(good.darea);
  h.frames(40);
  EXPECT_EQ(good.addon.state(), State::Closed);
  EXPECT_FALSE(good.addon.delbtn.visible);
  // A record with habit id 0 never opens; in the other column one opens and closes alone.
  h.tap(automatic.darea);
  h.frames(40);
  EXPECT_EQ(automatic.addon.state(), State::Closed);
  h.tap(bad.darea);
  h.frames(40);
  EXPECT_EQ(bad.addon.state(), State::Open);
  habitbox& extra = *right().rows()[1];
  h.tap(extra.darea);
  h.frames(40);
  EXPECT_EQ(bad.addon.state(), State::Closed);
}

TEST_F(RecordList, AnActionStillOpeningClosesOnceOpen) {
  openTeacher();
  habitbox& row = *left().rows()[0];
  h.tap(row.darea);
  h.frames(5);
  // A release on the column (a drag elsewhere) asks the opening action to close.
  const ui::Point p = h.centre(left().darea);
  h.press(p.x, p.y);
  h.release(p.x, p.y + 100);
  EXPECT_EQ(row.addon.cmd, 1);
  h.frames(60);
  EXPECT_EQ(row.addon.state(), State::Closed);
}

TEST_F(RecordList, DeleteSendsRemovalAndTheSilentRefreshKeepsCardAndSemester) {
  openTeacher();
  screen().habiton = 1;
  habitbox& row = *right().rows()[0];
  h.tap(row.darea);
  h.frames(40);
  answer = false;  // hold the replies to see the progress dialog
  h.tap(row.addon.delbtn);
  const auto removals = h.fake.http.withMode(5011);
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0]->field("val"), "802");
  ASSERT_NE(progress(), nullptr);
  EXPECT_EQ(progress()->title, "Updating");
  EXPECT_EQ(progress()->message, "Please wait");

  answer = true;
  const float bodyY = view().y;
  const size_t before = requests(5);
  h.fake.http.reply(h.fake.http.requests.size() - 1, wire::encodeForm(remove(*removals[0])));
  h.deliver();
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(requests(5), before + 1);
  // Rebuilt at once: same card and semester, columns in place, the body where it was.
  EXPECT_EQ(screen().nowsehabit, 1);
  EXPECT_EQ(screen().habiton, 1);
  EXPECT_EQ(texts(right()), (std::vector<std::string>{"Late at the gate"}));
  EXPECT_EQ(right().x, 0);
  EXPECT_EQ(view().c.scaleX, 1);
  EXPECT_FLOAT_EQ(view().habitplace.x, -HabitView::kStripPitch);
  EXPECT_FLOAT_EQ(view().y, bodyY);
  EXPECT_EQ(screen().habitreload, 0);
}

TEST_F(RecordList, ARefusedRemovalLeavesTheListAsItWas) {
  openTeacher();
  allowRemove = false;
  const std::vector<std::string> was = texts(right());
  habitbox& row = *right().rows()[0];
  h.tap(row.darea);
  h.frames(40);
  h.tap(row.addon.delbtn);
  EXPECT_EQ(h.fake.http.withMode(5011).size(), 1u);
  EXPECT_EQ(texts(right()), was);
  EXPECT_EQ(progress(), nullptr);
  EXPECT_FALSE(right().rows()[0]->addon.delbtn.visible);
}

TEST_F(RecordList, TheRemovalTextsFollowTheLanguage) {
  h.state().LANG = 1;
  openTeacher();
  answer = false;
  left().DELHABIT("801");
  ASSERT_NE(progress(), nullptr);
  EXPECT_EQ(progress()->title, "กำลังลบ");
  EXPECT_EQ(progress()->message, "กรุณารอสักครู่");
}

}  // namespace
}  // namespace kelo
