// The give-habit panel: opening, combining, deleting, the locks, sending, and the scanned
// student.
#include "give_fixture.h"
#include "habits/row_delete_action.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

using test::GiveFixture;

// Drives the give-habit panel through taps, typed searches and canned replies, and checks its
// lists, its two locks and the requests it makes. The pickers behind buttons 4 and 3 fill UList
// and HList, button 2 pairs them into AddList, button 1 posts AddList with mode 5010, and button 0
// closes the panel. The `la` cover lies over combining and `ls` over sending, so a test has to
// choose, then combine, before a send can go out. The panel must be open before its parts are
// tapped.
class GivePanel : public GiveFixture {};

TEST_F(GivePanel, OpensEmptyWithBothLocks) {
  openPanel();
  EXPECT_EQ(h.overlays().popon, 1);
  EXPECT_TRUE(give().shown());
  EXPECT_TRUE(give().noinfo.visible);
  EXPECT_TRUE(give().la.visible);
  EXPECT_TRUE(give().ls.visible);
  EXPECT_EQ(give().t1.textContent(), "0");
  EXPECT_EQ(give().t2.textContent(), "0");
  EXPECT_FALSE(students().visible);
  EXPECT_FALSE(habitPicker().visible);
  EXPECT_FALSE(give().backbtn.visible);
}

TEST_F(GivePanel, CombineMakesTheCrossProductAndEmptiesTheChosenLists) {
  openPanel();
  chooseTwoByTwo();
  EXPECT_EQ(give().t1.textContent(), "2");
  EXPECT_EQ(give().t2.textContent(), "2");
  EXPECT_FALSE(give().la.visible);
  // Choosing lifts the combine lock alone; the send lock follows AddList, which is still empty
  // here.
  EXPECT_TRUE(give().ls.visible);
  // A tap on the locked send button sends nothing.
  h.tap(give().button(1));
  EXPECT_EQ(requests(5010), 0u);

  h.tap(give().button(2));
  // Two students times two habits give 4 entries. It is an ASSERT because row 0 is read further
  // down.
  ASSERT_EQ(give().AddList.size(), 4u);
  EXPECT_EQ(give().rows(GiveHabitPopup::kPending).size(), 4u);
  EXPECT_TRUE(give().HList.empty());
  EXPECT_TRUE(give().UList.empty());
  EXPECT_TRUE(give().rows(GiveHabitPopup::kHabits).empty());
  EXPECT_TRUE(give().la.visible);
  EXPECT_FALSE(give().ls.visible);
  EXPECT_FALSE(give().noinfo.visible);
  ui::Node& first = *give().rows(GiveHabitPopup::kPending)[0];
  EXPECT_EQ(first.child("t1")->textContent(), "สุดา");
  // The row's own t1 holds the student and box/t1 the habit, written as code, bracket and text: R1
  // and "Reads a book" from the first record of kTwoHabits.
  EXPECT_EQ(first.find("box/t1")->textContent(), "R1) Reads a book");
}

TEST_F(GivePanel, DeletingPendingEntriesDownToNoneLocksTheSend) {
  openPanel();
  openPicker(4);
  search(students(), "a");
  tickAndAdd(students(), {0}, 5);
  openPicker(3);
  search(habitPicker(), "b");
  tickAndAdd(habitPicker(), {0, 1}, 3);
  h.tap(give().button(2));
  ASSERT_EQ(give().AddList.size(), 2u);

  // A tap on a row opens its delete action; a tap on the delete button removes the entry.
  for (int left = 2; left > 0; --left) {
    // Row 0 is fetched again on each pass, since the entry deleted in the last pass no longer
    // heads the list.
    ui::Node& row = *give().rows(GiveHabitPopup::kPending)[0];
    h.tap(*row.child("cdarea"));
    RowDeleteAction* action = GiveHabitPopup::deleteAction(row);
    ASSERT_NE(action, nullptr);
    // The action is still moving right after the tap; its delete button is tapped once the 40
    // frames have brought it to Open.
    EXPECT_EQ(action->state(), RowDeleteAction::State::Opening);
    h.frames(40);
    EXPECT_EQ(action->state(), RowDeleteAction::State::Open);
    h.tap(action->delbtn);
    // One student with two habits starts at 2 entries, so the sizes checked are 1 and then 0.
    EXPECT_EQ(give().AddList.size(), static_cast<size_t>(left - 1));
  }
  EXPECT_EQ(give().AddList.size(), 0u);
  EXPECT_TRUE(give().noinfo.visible);
  EXPECT_TRUE(give().ls.visible);
}

TEST_F(GivePanel, OpeningOneDeleteActionClosesTheOthers) {
  openPanel();
  chooseTwoByTwo();
  h.tap(give().button(2));
  // The row pointers are taken once and used after both taps, so the test also relies on opening
  // an action not rebuilding the rows.
  const auto rows = give().rows(GiveHabitPopup::kPending);
  h.tap(*rows[0]->child("cdarea"));
  h.frames(40);
  h.tap(*rows[1]->child("cdarea"));
  h.frames(40);
  EXPECT_EQ(GiveHabitPopup::deleteAction(*rows[0])->state(), RowDeleteAction::State::Closed);
  EXPECT_EQ(GiveHabitPopup::deleteAction(*rows[1])->state(), RowDeleteAction::State::Open);
}

TEST_F(GivePanel, SendPostsEveryEntryInOneRequestThenClosesAndRefreshesSilently) {
  openPanel();
  chooseTwoByTwo();
  h.tap(give().button(2));
  // Opening the screen has already made mode 5 requests, so the refresh is measured as a
  // difference from this count.
  const size_t loads = requests(5);
  // The responder now returns no result for mode 5010, which holds the request open so that the
  // locked state can be seen.
  answerSend = false;
  h.tap(give().button(1));
  ASSERT_EQ(requests(5010), 1u);
  const std::string dt = habitPicker().DSET;
  // Each entry is habit id, student id and the picker's DSET, with ¦ between entries. Students
  // form the outer loop and habits the inner one: 3 and 9 for 41001, then 3 and 9 for 41002.
  EXPECT_EQ(sentValues(5010)[0], "3|41001|" + dt + "¦9|41001|" + dt + "¦3|41002|" + dt + "¦9|41002|" + dt);
  // While the send is out both buttons are locked and the progress dialog shows.
  EXPECT_TRUE(give().la.visible);
  EXPECT_TRUE(give().ls.visible);
  ASSERT_NE(progress(), nullptr);
  EXPECT_EQ(progress()->title, "Uploading");
  h.tap(give().button(1));
  EXPECT_EQ(requests(5010), 1u);

  // withMode hands out const pointers, but the test must complete the held request itself, hence
  // the cast.
  auto* sent = const_cast<test::HttpRequest*>(h.fake.http.withMode(5010)[0]);
  sent->done(platform::HttpResult{200, wire::encodeForm({{"ret", "4"}}), {}});
  h.deliver();
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(h.overlays().popon, 0);
  EXPECT_EQ(requests(5), loads + 1);
  // The panel's success path asks for the refresh in mode 1, the silent one, and makes exactly one
  // more load.
  EXPECT_EQ(view().REFRESHMODE, 1);
}

TEST_F(GivePanel, ARefusedSendKeepsThePanelOpenWithItsEntries) {
  openPanel();
  chooseTwoByTwo();
  h.tap(give().button(2));
  // The server does answer here, but with -1 in place of the accepted 4, so the entries must
  // survive and no reload may follow.
  sendRet = "-1";
  const size_t loads = requests(5);
  h.tap(give().button(1));
  h.deliver();
  EXPECT_EQ(h.overlays().popon, 1);
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(give().AddList.size(), 4u);
  EXPECT_FALSE(give().ls.visible);  // the teacher may send again
  EXPECT_EQ(requests(5), loads);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title, "Not saved");
}

TEST_F(GivePanel, ASendThatGetsNoReplyKeepsTheEntriesAndTheRetrySucceeds) {
  openPanel();
  chooseTwoByTwo();
  h.tap(give().button(2));
  answerSend = false;
  h.tap(give().button(1));
  ASSERT_EQ(requests(5010), 1u);
  auto* sent = const_cast<test::HttpRequest*>(h.fake.http.withMode(5010)[0]);
  // Status 0 with an error text stands for a connection that failed, as opposed to a reply that
  // refuses the entries.
  sent->done(platform::HttpResult{0, "", "Connection refused"});
  h.deliver();
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(h.overlays().popon, 1);
  EXPECT_EQ(give().AddList.size(), 4u);
  EXPECT_FALSE(give().ls.visible);
  ASSERT_NE(lastAlert(), nullptr);

  answerSend = true;
  h.tap(give().button(1));
  h.deliver();
  ASSERT_EQ(requests(5010), 2u);
  // The retry posts the same text, date included, so the date belongs to the entries and is not
  // taken afresh at each send.
  EXPECT_EQ(sentValues(5010)[1], sentValues(5010)[0]);
  EXPECT_EQ(h.overlays().popon, 0);
}

TEST_F(GivePanel, ScannedStudentOutcomes) {
  openPanel();
  // The cases share one open panel and depend on their order: the unknown code leaves 0 students,
  // the good code makes 1, and the same code again is turned down and leaves 1.
  struct Case {
    std::string qr;
    std::string title;
    std::string message;
    size_t chosen;
  } const cases[] = {
      {"-1", "Sorry! Unrecognised QR code.", "Please try again.", 0},
      {"41009]4]ชูใจ]Chujai]ดีเด่น]Deeden]ป.4]2", "Add ID 41009 Success!", "Chujai Deeden No.4 P.4/2", 1},
      {"41009]4]ชูใจ]Chujai]ดีเด่น]Deeden]ป.4]2", "Duplicated!", "This ID already exicst in the list", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const int vibrations = h.fake.haptics.count("vibrate");
    // The operation is called by name with the lookup's answer, so neither the scanner nor mode
    // 5003 takes part.
    h.ops().call("habitqrcomplete", wire::encodeForm({{"QR", c.qr}}));
    EXPECT_EQ(h.fake.haptics.count("vibrate"), vibrations + 1);
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title, c.title);
    EXPECT_EQ(lastAlert()->message, c.message);
    EXPECT_EQ(give().UList.size(), c.chosen);
  }
  EXPECT_EQ(give().t2.textContent(), "1");
  EXPECT_EQ(give().rows(GiveHabitPopup::kStudents).size(), 1u);
}

TEST_F(GivePanel, ScannedStudentInThai) {
  // The language is set before the panel opens. The message then uses the Thai name fields and
  // keeps ป.4 as it is, where English shows P.4.
  h.state().LANG = 1;
  openPanel();
  h.ops().call("habitqrcomplete", wire::encodeForm({{"QR", "41009]4]ชูใจ]Chujai]ดีเด่น]Deeden]ป.4]2"}}));
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title, "เพิ่มรหัส 41009 สำเร็จแล้ว!");
  EXPECT_EQ(lastAlert()->message, "ชูใจ ดีเด่น เลขที่ 4 ป.4/2");
  EXPECT_EQ(lastAlert()->cancelLabel, "ตกลง");
}

TEST_F(GivePanel, PendingEntriesShowTheirCountTimesAndAScrollCue) {
  const struct {
    // Row indexes to tick in each picker; the last case ticks 3 students and 2 habits, which makes
    // 6 entries and is the one that needs the scroll cue.
    std::initializer_list<int> students, habits;
    const char* count;
    bool cue;
  } cases[] = {{{0}, {0}, "1", false}, {{0}, {0, 1}, "2", false}, {{0, 1, 2}, {0, 1}, "6", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    openPanel();
    openPicker(4);
    search(students(), "a");
    tickAndAdd(students(), c.students, 5);
    openPicker(3);
    search(habitPicker(), "b");
    tickAndAdd(habitPicker(), c.habits, 3);
    const std::string dt = habitPicker().DSET;  // year-month-day-hour-minute
    h.tap(give().button(2));
    h.frames(40);
    EXPECT_EQ(give().t3.textContent(), c.count);
    EXPECT_EQ(give().more.visible, c.cue);
    // The pieces are cut by position: 2026-11-03-09-15 would show as 03/11/26 09:15.
    const std::string shown = dt.substr(8, 2) + "/" + dt.substr(5, 2) + "/" + dt.substr(2, 2) + " " + dt.substr(11, 2) +
                              ":" + dt.substr(14, 2);
    for (ui::Node* row : give().rows(GiveHabitPopup::kPending)) EXPECT_EQ(row->child("t3")->textContent(), shown);

    // The close button asks before the entries go: keeping them keeps the panel.
    h.tap(give().button(0));
    const test::FakeDialogs::Shown* ask = h.fake.dialogs.open();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title, "Discard these entries?");
    EXPECT_EQ(ask->cancelLabel, "Keep editing");
    h.fake.dialogs.cancel();
    h.frames(40);
    EXPECT_EQ(h.overlays().popon, 1);
    EXPECT_EQ(give().t3.textContent(), c.count);
    h.tap(give().button(0));
    // Choice 1 discards the entries. The panel has to be closed here, because the next pass opens
    // it again.
    h.fake.dialogs.choose(1);
    h.frames(40);
    EXPECT_EQ(h.overlays().popon, 0);
  }
}

TEST_F(GivePanel, ReopeningEmptiesTheLists) {
  openPanel();
  chooseTwoByTwo();
  // Nothing has been combined yet, so this tap closes the panel without the question that pending
  // entries bring up.
  h.tap(give().button(0));
  h.frames(40);
  EXPECT_EQ(h.overlays().popon, 0);
  // The add button is tapped directly instead of through openPanel, so the screen is not loaded
  // again and the panel itself must have emptied its lists.
  h.tap(view().addLight());
  h.frames(70);
  EXPECT_TRUE(give().HList.empty());
  EXPECT_TRUE(give().UList.empty());
  EXPECT_TRUE(give().rows(GiveHabitPopup::kStudents).empty());
}

}  // namespace
}  // namespace kelo
