// The classroom register: reply parsing, badges, the chosen day, row actions, the rebuild
// after a status change, classroom switching and the empty states.
#include "classroom_fixture.h"

#include <cmath>

#include "classroom/classroom.h"
#include "classroom/classroom_register.h"
#include "platform/display/tweener.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/tilt_parallax.h"

namespace kelo {
namespace {

using test::ClassroomFixture;
using test::dayRecord;
using test::kToday;
using test::kYesterday;
using test::roomRecord;
using test::studentRecord;

// Adds nothing to the fixture but a suite name of its own. No register is open at the start: a
// test first sets what the server answers, then calls open().
class ClassroomRegister : public ClassroomFixture {};

TEST_F(ClassroomRegister, OneClassroomFillsHeaderStaffAndRows) {
  // One student with a record for today and one with none, so the checks below can tell a status
  // from a missing mark.
  serveOne({studentRecord("41001", "1", {dayRecord(kToday, "07:42", "3"), dayRecord(kYesterday, "07:50", "1")}),
            studentRecord("41002", "2", {})});
  open();
  // at(0) throws if no register request was sent, where a plain index would read past the end.
  const test::HttpRequest& sent = *h.fake.http.withMode(7).at(0);
  EXPECT_EQ(sent.field("val"), "0¦");
  EXPECT_EQ(view().t1.textContent(), "Prathom 4/1");
  EXPECT_EQ(view().t3.textContent(), "Academic year 2570");
  EXPECT_EQ(view().t2.textContent(), "2 Students");
  EXPECT_TRUE(view().mt1.visible);
  EXPECT_TRUE(view().mt2.visible);
  EXPECT_EQ(view().mt1.t1.textContent(), "Mrs. Wanida Srisuk");
  EXPECT_EQ(view().mt2.t2.textContent(), "Assistant teacher");
  EXPECT_EQ(view().mt2.back.face(), 2);  // the second row's alternative look
  EXPECT_EQ(room().classroomname, "P4-1");
  ASSERT_NE(view().dayList(), nullptr);
  ASSERT_EQ(list().rows().size(), 2u);
  EXPECT_EQ(row(0).t1.textContent(), "1");
  EXPECT_EQ(row(0).t2.textContent(), "41001");
  EXPECT_EQ(row(0).t3.textContent(), "มะลิ1");
  EXPECT_EQ(row(0).t4.textContent(), "แก้วมณี");
  EXPECT_EQ(row(0).t5.textContent(), "Mali1 Kaewmanee");
  // Rows are stacked exactly one pitch apart, with no further gap.
  EXPECT_EQ(row(1).y - row(0).y, list().rowPitch());
  EXPECT_EQ(room().CRinval, kToday);
  EXPECT_EQ(room().CRseDRF, "2026-11-2-00-00");
  EXPECT_EQ(room().CRseDRT, "2027-1-15-00-00");
  EXPECT_EQ(row(0).shownStatus(), 3);   // status 3 today
  EXPECT_EQ(row(1).shownStatus(), -1);  // no record at all: no mark
  EXPECT_FALSE(view().swbtn.visible);
  // The cache holds the three reply values joined by the section separator.
  const auto cache = h.caches().readCache("classroom");
  ASSERT_TRUE(cache.has_value());
  EXPECT_EQ(wire::split(*cache, "→").size(), 3u);
  EXPECT_EQ(wire::split(*cache, "→")[0], rooms[0]);
}

TEST_F(ClassroomRegister, StaffFieldsThatAreAbsentLeaveTheirRowsHidden) {
  // The false leaves the staff fields out of the record, and a single one is appended by hand as
  // id, name and role. Only the first staff row then has something to show.
  rooms = {roomRecord("M1-2", "Mathayom 1/2", 1, false) + "|10232_Mr. Anan Thongdee_Homeroom teacher"};
  lists = {studentRecord("12001", "1", {})};
  ranges = {"2026-11-2|2027-1-15"};
  open();
  EXPECT_TRUE(view().mt1.visible);
  EXPECT_FALSE(view().mt2.visible);
  // The same classroom without staff, loaded into the panel that is already open: the first row
  // has to go from shown to hidden again.
  rooms = {roomRecord("M1-2", "Mathayom 1/2", 1, false)};
  // 2 is the value that a pull on the register sets too. It is set before CRonline(), which then
  // fetches the changed record.
  room().classroomreload = 2;
  room().CRonline();
  h.deliver();
  EXPECT_FALSE(view().mt1.visible);
  EXPECT_FALSE(view().mt2.visible);
}

TEST_F(ClassroomRegister, EachStatusCodeHasItsOwnBadgeAndOthersNone) {
  // Codes 0 to 6 show the badge of the same number; 7, -1 and an empty status give -1, no mark.
  // Status 0 is a badge of its own and differs from no mark.
  const std::pair<std::string, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 2},  {"3", 3},   {"4", 4},
                                               {"5", 5}, {"6", 6}, {"7", -1}, {"-1", -1}, {"", -1}};
  std::vector<std::string> students;
  // Case i becomes student 41001 + i with number i + 1, so row(i) below shows case i.
  for (size_t i = 0; i < std::size(cases); ++i) {
    students.push_back(
        studentRecord(std::to_string(41001 + i), std::to_string(i + 1), {dayRecord(kToday, "07:40", cases[i].first)}));
  }
  serveOne(students);
  open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(row(i).shownStatus(), cases[i].second) << "status '" << cases[i].first << "'";
  }
}

TEST_F(ClassroomRegister, ADayWithoutRecordsShowsNoMarks) {
  // Both students have records, but for yesterday only. The register opens on today, so neither
  // status may leak into the shown day, not even the 0.
  serveOne({studentRecord("41001", "1", {dayRecord(kYesterday, "07:42", "2")}),
            studentRecord("41002", "2", {dayRecord(kYesterday, "07:44", "0")})});
  open();
  EXPECT_EQ(row(0).shownStatus(), -1);
  EXPECT_EQ(row(1).shownStatus(), -1);
}

TEST_F(ClassroomRegister, TheCalendarPicksADayLocallyWithoutARequest) {
  serveOne({studentRecord("41001", "1", {dayRecord(kToday, "07:42", "0"), dayRecord(kYesterday, "08:20", "1")})});
  open();
  // Counted after open(), so the equality at the end proves that the new day is filled from
  // records already loaded.
  const size_t before = posts();
  const int impacts = h.fake.haptics.count("impact");
  h.tap("classroom/listplace/list/calbtn");
  EXPECT_EQ(h.fake.haptics.count("impact"), impacts + 1);
  test::FakeDialogs::Shown* picker = h.fake.dialogs.open();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->kind, test::FakeDialogs::Shown::Kind::Picker);
  EXPECT_EQ(picker->picker.mode, platform::PickerMode::Date);
  EXPECT_EQ(picker->picker.title, "");
  EXPECT_EQ(picker->picker.okLabel, "Select");
  EXPECT_EQ(picker->picker.cancelLabel, "Cancel");
  // Both limits are optional values and are read through on the next lines, so they must be set.
  ASSERT_TRUE(picker->picker.min && picker->picker.max);
  // Year, month and day are packed into one number so that a single check covers the date: 2026,
  // 11 and 2 give 20261102.
  EXPECT_EQ(picker->picker.min->year * 10000 + picker->picker.min->month * 100 + picker->picker.min->day, 20261102);
  EXPECT_EQ(picker->picker.max->year * 10000 + picker->picker.max->month * 100 + picker->picker.max->day, 20270115);
  // The picker hands back a time as well, here 8:00, but the chosen day is kept without it.
  h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 14, 8, 0});
  EXPECT_EQ(room().CRinval, kYesterday);
  EXPECT_EQ(list().t1.textContent(), "14 January 2027");
  // The Thai line keeps the year 2027; it is not turned into the Buddhist-era 2570.
  EXPECT_EQ(list().t2.textContent(), "14 มกราคม 2027");
  EXPECT_EQ(row(0).shownStatus(), 1);
  EXPECT_EQ(posts(), before);
}

TEST_F(ClassroomRegister, HeaderDatesKeepTheDaysLeadingZero) {
  serveOne({studentRecord("41001", "1", {})});
  open();
  // The time may follow the date and be unpadded, as in 8:0. The day's text is taken over as it
  // stands, so 05 does not become 5.
  room().CRCALSE("2027-03-05 8:0");
  EXPECT_EQ(list().t1.textContent(), "05 March 2027");
  EXPECT_EQ(list().t2.textContent(), "05 มีนาคม 2027");
}

TEST_F(ClassroomRegister, PressingAnotherRowClosesTheOpenActionButtons) {
  serveOne({studentRecord("41001", "1", {}), studentRecord("41002", "2", {})});
  open();
  using State = ClassroomRowActions::State;
  // Haptics are counted from here, because opening the register may give some of its own.
  const int selections = h.fake.haptics.count("selection");
  h.tap(rowPath(0) + "/cdarea");
  EXPECT_EQ(h.fake.haptics.count("selection"), selections + 1);  // on the release, not the press
  h.frames(ClassroomRowActions::kFrames);
  EXPECT_EQ(row(0).addon.state(), State::Open);
  // Only a press so far: the open row begins to close at once, while row 1 waits for the release
  // to open.
  h.press(rowPath(1) + "/cdarea");
  EXPECT_EQ(row(0).addon.state(), State::Closing);
  h.release();
  h.frames(ClassroomRowActions::kFrames);
  EXPECT_EQ(row(0).addon.state(), State::Closed);
  EXPECT_EQ(row(1).addon.state(), State::Open);
  // A close asked for while opening waits for the open state, then closes.
  h.tap(rowPath(0) + "/cdarea");
  // Two frames are too few for the buttons to finish opening, which leaves row 0 in the Opening
  // state that the next checks need.
  h.frames(2);
  room().CRMiscClearaddon(0);  // every row but row 0
  EXPECT_EQ(row(0).addon.state(), State::Opening);
  EXPECT_EQ(row(0).addon.cmd, 0);
  // The argument is the row to spare, and -1 spares none. Row 0 is still opening, so the request
  // is only noted in cmd and its state does not change yet.
  room().CRMiscClearaddon(-1);
  EXPECT_EQ(row(0).addon.cmd, 1);
  // The opening runs to its end and the noted close starts by itself; a second full run is needed
  // to reach Closed.
  h.frames(ClassroomRowActions::kFrames);
  EXPECT_EQ(row(0).addon.state(), State::Closing);
  h.frames(ClassroomRowActions::kFrames);
  EXPECT_EQ(row(0).addon.state(), State::Closed);
  // The noted request is used up, so it cannot close the buttons the next time they open.
  EXPECT_EQ(row(0).addon.cmd, 0);
}

TEST_F(ClassroomRegister, ActionButtonsDimWhilePressedAndTheSecondOnlyGivesItsHaptic) {
  serveOne({studentRecord("41001", "1", {})});
  open();
  h.tap(rowPath(0) + "/cdarea");
  h.frames(ClassroomRowActions::kFrames);
  h.press(rowPath(0) + "/addon/slide/aob2");
  EXPECT_FLOAT_EQ(row(0).addon.aob2.child("in")->alpha, 0.4f);
  EXPECT_EQ(room().classroommiscse, 0);
  // Counted while the button is held, so the one impact found below belongs to the release.
  const int impacts = h.fake.haptics.count("impact");
  h.release();
  EXPECT_FLOAT_EQ(row(0).addon.aob2.child("in")->alpha, 1);
  EXPECT_EQ(h.fake.haptics.count("impact"), impacts + 1);
  EXPECT_EQ(h.overlays().popon, 0);
  // The only post is the one from open(): the second button sends nothing.
  EXPECT_EQ(posts(), 1u);
}

TEST_F(ClassroomRegister, AStatusChangeRebuildsInPlaceKeepingDayScrollAndClassroom) {
  std::vector<std::string> students;
  for (int i = 1; i <= 12; ++i) students.push_back(studentRecord(std::to_string(41000 + i), std::to_string(i), {}));
  serveOne(students);
  rooms.push_back(roomRecord("M1-2", "Mathayom 1/2", 1));
  lists.push_back(studentRecord("12001", "1", {}));
  ranges.push_back("2026-11-2|2027-1-15");
  open();
  // The first of the two classrooms is picked explicitly, so that there is a choice for the
  // rebuild to keep.
  room().CRSELECT(0);
  // A day other than today, because a register shown anew falls back to today and a lost choice
  // would otherwise go unnoticed.
  room().CRCALSE(kYesterday + " 9:00");
  // Scrolled up a little and at rest.
  room().drag().setOffset(-300);
  const float y = view().y;
  openPopup(2);
  tapPopup("b5");
  // The served data is changed before c1 confirms, because the register is fetched again as soon
  // as the change is answered. Changed later, that fetch would still bring the old status.
  students[2] = studentRecord("41003", "3", {dayRecord(kYesterday, "09:01", "5")});
  lists[0] = wire::join(students, "|");
  tapPopup("c1");
  const auto sent = h.fake.http.withMode(7001);
  ASSERT_EQ(sent.size(), 1u);
  // The value is student, day and status joined by bars; the 5 comes from the tap on b5.
  EXPECT_EQ(sent[0]->field("val"), "41003|" + kYesterday + "|5");
  EXPECT_EQ(requests(7), 2u);  // the reply asked for the register again
  EXPECT_EQ(room().classroomreload, 0);
  EXPECT_EQ(room().CRinval, kYesterday);
  EXPECT_EQ(room().CRmode, 0);
  EXPECT_FLOAT_EQ(view().y, y);
  // No drop-in animation and no shifted list: a rebuild in place must not look like a classroom
  // shown anew.
  EXPECT_FALSE(h.tween().isTweening(list()));
  EXPECT_EQ(list().y, 0);
  EXPECT_EQ(row(2).shownStatus(), 5);
}

TEST_F(ClassroomRegister, ATeacherOfTwoClassroomsSwitchesBetweenThem) {
  serveOne({studentRecord("41001", "1", {})});
  rooms.push_back(roomRecord("M1-2", "Mathayom 1/2", 2));
  lists.push_back(studentRecord("12001", "1", {dayRecord(kToday, "07:30", "4")}) + "|" +
                  studentRecord("12002", "2", {}));
  ranges.push_back("2026-12-1|2027-1-15");
  open();
  EXPECT_TRUE(view().swbtn.visible);
  // Moves off today first, so that the return to today after the switch is a real change.
  room().CRCALSE(kYesterday);
  h.tap("classroom/swbtn");
  test::FakeDialogs::Shown* sheet = h.fake.dialogs.open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->options.size(), 2u);
  EXPECT_EQ(sheet->options[1].label, "Mathayom 1/2");
  // Positions count from 1 while classrooms count from 0: choosing 2 picks options[1] and leaves
  // CRmode at 1.
  h.fake.dialogs.choose(2);
  EXPECT_EQ(room().CRmode, 1);
  EXPECT_EQ(view().t1.textContent(), "Mathayom 1/2");
  EXPECT_EQ(room().classroomname, "M1-2");
  ASSERT_EQ(list().rows().size(), 2u);
  EXPECT_EQ(room().CRinval, kToday);  // a classroom shown anew starts on today
  // The range now comes from the second entry: the part before the bar in 2026-12-1|2027-1-15,
  // with -00-00 appended and the day left unpadded.
  EXPECT_EQ(room().CRseDRF, "2026-12-1-00-00");
  EXPECT_EQ(row(0).shownStatus(), 4);
  EXPECT_TRUE(h.tween().isTweening(list()));  // its list drops in
}

TEST_F(ClassroomRegister, NoClassroomAndNoStudentsShowClearEmptyStates) {
  // A classroom list of -1 stands for a teacher without a classroom. No day list is built then,
  // and the panel's own empty text shows.
  rooms = {"-1"};
  lists = {""};
  ranges = {""};
  open();
  EXPECT_EQ(view().dayList(), nullptr);
  EXPECT_TRUE(view().empty.visible);
  EXPECT_EQ(view().t1.textContent(), "No classroom");
  // A classroom without students is a different case: the day list exists, has no rows and shows
  // its own empty text, while the panel's one is hidden again.
  serveOne({});
  room().classroomreload = 2;
  room().CRonline();
  h.deliver();
  ASSERT_NE(view().dayList(), nullptr);
  EXPECT_TRUE(list().rows().empty());
  EXPECT_TRUE(list().empty.visible);
  EXPECT_FALSE(view().empty.visible);
}

TEST_F(ClassroomRegister, ThePanelEntersLeavesAndLetsThePictureFollowTheTilt) {
  serveOne({studentRecord("41001", "1", {})});
  // CRINI() is called directly so that the state before the entrance has run can be checked; the
  // tilt is not ready until the panel has arrived.
  h.kelo->classroom.CRINI();
  h.deliver();
  EXPECT_EQ(room().tilt().ready, 0);
  h.frames(61);
  EXPECT_EQ(room().tilt().ready, 1);
  EXPECT_FLOAT_EQ(view().y, h.layout().restLine());
  room().CRout();
  // The tilt stops at once on leaving, before the exit frames run, whereas the panel is hidden
  // only at their end.
  EXPECT_EQ(room().tilt().ready, 0);
  h.frames(61);
  EXPECT_FALSE(view().visible);
}

TEST_F(ClassroomRegister, TheChosenDaySurvivesLeavingAndComingBack) {
  serveOne({studentRecord("41001", "1", {dayRecord(kYesterday, "08:20", "1")})});
  open();
  room().CRCALSE(kYesterday + " 8:00");
  room().CRout();
  h.frames(61);
  room().CRINI();  // the young cache
  h.frames(61);
  EXPECT_EQ(room().CRinval, kYesterday);
  EXPECT_EQ(list().t1.textContent(), "14 January 2027");
  EXPECT_EQ(row(0).shownStatus(), 1);
  // One request for the whole test, so coming back used the cache and the kept day did not depend
  // on a new reply.
  EXPECT_EQ(requests(7), 1u);
}

TEST_F(ClassroomRegister, ALateReplyAfterLeavingLeavesThePanelHiddenAndTheBackgroundAlone) {
  serveOne({studentRecord("41001", "1", {})});
  // Holds the reply back, so the register's request is still open when the panel leaves.
  answer = false;
  room().CRINI();
  h.deliver();
  h.state().nowM = 1;
  room().CRout();
  bool dashboardDrag = false;
  // Takes over the background's press as the dashboard would. If the late reply set up the
  // register's own drag, this handler would be replaced and the flag would stay false.
  h.overlays().BGDOWN([&](ui::PointerEvent&) { dashboardDrag = true; });
  // The register's request is the last one sent, hence the index size - 1. Its reply is built by
  // hand because automatic answers are off.
  h.fake.http.reply(
      h.fake.http.requests.size() - 1,
      wire::encodeForm({{"classroomlist", rooms[0]}, {"classroomvar", lists[0]}, {"classroomrange", ranges[0]}}));
  h.deliver();
  h.frames(61);
  EXPECT_FALSE(view().visible);
  ui::PointerEvent press;
  h.at("bg").onPress(press);
  EXPECT_TRUE(dashboardDrag);
}

TEST_F(ClassroomRegister, PushedToTheEndTheLastRowRestsWhollyAboveTheMenu) {
  std::vector<std::string> students;
  for (int i = 1; i <= 30; ++i) students.push_back(studentRecord(std::to_string(41000 + i), std::to_string(i), {}));
  serveOne(students);
  h.at("bar").y = h.state().H;  // the bottom menu in, as on a tall phone
  open();
  const float menuTop = h.state().H - room().drag().visibleBar();
  // Makes sure the menu covers part of the screen; otherwise resting above it would be no stricter
  // than resting on the screen.
  ASSERT_LT(menuTop, h.state().H);
  // Flicks up until the register stops moving: it springs back onto its end.
  float before = 1;
  // Ends when a flick moves the resting offset by half a unit or less, or after 20 flicks.
  // Starting before at 1 lets the first flick run: from offset 0 the difference is 1, above 0.5.
  for (int flick = 0; flick < 20 && std::abs(room().drag().offset() - before) > 0.5f; ++flick) {
    before = room().drag().offset();
    const float x = h.state().W / 2, y = h.state().H * 2 / 3;
    h.press(x, y);
    // Six steps of a eighteenth of the screen height each carry the finger from two thirds down to
    // one third down.
    for (int step = 1; step <= 6; ++step) h.move(x, y - h.state().H / 3 * step / 6);
    h.release();
    // The offset is compared only after the glide or spring has run out, since a moving strip
    // would give a false resting place.
    h.frames(61);
  }
  const ui::Rect last = row(29).cdarea.stageBounds();
  EXPECT_LE(last.y + last.h, menuTop);
  // The lower bound matters too: a row pushed up under the header would also lie above the menu.
  EXPECT_GE(last.y, h.state().TOPH);
  // The last student's actions open from there.
  h.tap(rowPath(29) + "/cdarea");
  h.frames(20);
  EXPECT_FALSE(row(29).addon.closed());
}

TEST_F(ClassroomRegister, APullRefreshesAndSpringsBack) {
  std::vector<std::string> students;
  for (int i = 1; i <= 20; ++i) students.push_back(studentRecord(std::to_string(41000 + i), std::to_string(i), {}));
  serveOne(students);
  open();
  // With the reply held back, the state during the refresh can be seen; answered at once, the list
  // would already be on its way back.
  answer = false;
  h.drag(rowPath(0) + "/cdarea", 0, 400, 8);
  EXPECT_EQ(room().classroomreload, 2);
  EXPECT_EQ(requests(7), 2u);
  h.frames(31);
  // The register stays pulled down for as long as the reply is outstanding, even after the frames
  // a spring would take.
  EXPECT_GT(room().drag().offset(), 0);
  answer = true;
  h.fake.http.reply(
      h.fake.http.requests.size() - 1,
      wire::encodeForm({{"classroomlist", rooms[0]}, {"classroomvar", lists[0]}, {"classroomrange", ranges[0]}}));
  h.deliver();
  h.frames(31);
  EXPECT_NEAR(room().drag().offset(), 0, 0.5);
}

TEST_F(ClassroomRegister, OfflineTheCachedRegisterShowsWithTheBanner) {
  serveOne({studentRecord("41001", "1", {dayRecord(kToday, "07:42", "6")})});
  open();
  h.state().OFFLINE = 1;
  // Makes the cache three days old, 259,200,000 ms, so it no longer counts as young. Offline it is
  // shown all the same, and no request is made.
  h.fake.files.setModifiedMs(h.caches().cachePath("classroom"), h.fake.timers.nowMs() - 3 * 86400 * 1000LL);
  room().CRout();
  h.frames(61);
  const size_t before = requests(7);
  room().CRINI();
  h.frames(61);
  EXPECT_EQ(requests(7), before);
  EXPECT_TRUE(h.at("nonet").visible);
  EXPECT_EQ(h.link().RunLatest, "CRFILE");
  EXPECT_TRUE(view().visible);
  EXPECT_EQ(row(0).shownStatus(), 6);
}

TEST_F(ClassroomRegister, WhileDraggingTheHeaderPictureFollowsThePanel) {
  std::vector<std::string> students;
  for (int i = 1; i <= 20; ++i) students.push_back(studentRecord(std::to_string(41000 + i), std::to_string(i), {}));
  serveOne(students);
  open();
  // Feeds in a tilt of 40 and 10, the same two numbers that are passed to followAim and settleAim
  // below.
  h.ops().call("gylo", "40|10");
  h.press(rowPath(1) + "/cdarea");
  h.moveBy(0, -150);
  h.moveBy(0, -150);
  EXPECT_EQ(room().tilt().ready, 0);
  // The real offset is read back rather than taken as -300, because the aim must match where the
  // panel actually is.
  const float offset = room().drag().offset();
  EXPECT_LT(offset, 0);
  EXPECT_FLOAT_EQ(view().pb.y, TiltParallax::followAim(40, 10, offset).y);
  h.release();
  h.frames(61);
  // The tilt takes over again only after the release has settled; during the drag it was held at 0
  // so that the two did not both move the picture.
  EXPECT_EQ(room().tilt().ready, 1);
  EXPECT_FLOAT_EQ(view().pb.x, TiltParallax::settleAim(40, 10, 0).x);
}

}  // namespace
}  // namespace kelo
