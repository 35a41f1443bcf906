// The check-in status popup: opening for a row, the press and release rules, confirm and clear.
#include "classroom_fixture.h"
#include "shell/app_state.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

using test::ClassroomFixture;
using test::dayRecord;
using test::kToday;
using test::kYesterday;
using test::studentRecord;

// Row 0 is student 41001 with status 4 recorded today at 07:42, and row 1 is 41002 with no day
// record. The tests lean on that contrast between a recorded status and none.
class StatusPopup : public ClassroomFixture {
 protected:
  void SetUp() override {
    serveOne({studentRecord("41001", "1", {dayRecord(kToday, "07:42", "4")}), studentRecord("41002", "2", {})});
    open();
  }
  // The register served again, every row's actions closed.
  void refetch() {
    // The flag is set before CRonline so that the mode 7 request goes out again. The reply is
    // built from the fixture's current lists, so a changed list must be served before this point.
    room().classroomreload = 2;
    room().CRonline();
    h.deliver();
    h.frames(61);
  }
  // Returns the statuses, 0 to 6, whose mark l(i) is not visible. The popup hides the mark of the
  // chosen status, so {4} means status 4 is chosen and an empty result means none is.
  std::vector<int> hiddenMarks() {
    std::vector<int> out;
    for (int i = 0; i < 7; ++i) {
      if (!popup().l(i).visible) out.push_back(i);
    }
    return out;
  }
};

TEST_F(StatusPopup, OpensWithTheRecordsStatusChosenAndItsTime) {
  openPopup(0);
  EXPECT_EQ(h.overlays().popon, 1);
  EXPECT_TRUE(popup().visible);
  EXPECT_EQ(popup().nameshow.textContent(), "Mali1 Kaewmanee");
  EXPECT_EQ(popup().idshow.textContent(), "41001 No.1");
  EXPECT_EQ(popup().timeshow.textContent(), "15/01/2027 07:42");
  EXPECT_EQ(hiddenMarks(), std::vector<int>{4});
  EXPECT_TRUE(popup().ls.visible);
  EXPECT_EQ(popup().idse, "41001");
  EXPECT_EQ(popup().dse, kToday);
  // Pressing the chosen status does nothing.
  const size_t haptics = h.fake.haptics.log.size();
  // The press is held without a release, so a highlight would still show here: b1 goes to alpha
  // 0.2 in the same situation, while the chosen b4 stays at 0.
  h.press("pop/checkstatus/b4");
  EXPECT_EQ(popup().b(4).alpha, 0);
  EXPECT_EQ(h.fake.haptics.log.size(), haptics);
  h.release();
  EXPECT_EQ(hiddenMarks(), std::vector<int>{4});
}

TEST_F(StatusPopup, AStudentWithoutARecordShowsOnlyTheDate) {
  openPopup(1);
  EXPECT_EQ(popup().timeshow.textContent(), "15/01/2027");
  EXPECT_TRUE(hiddenMarks().empty());
}

TEST_F(StatusPopup, AReleaseOnAnotherButtonOnlyClears) {
  openPopup(0);
  h.press("pop/checkstatus/b1");
  EXPECT_FLOAT_EQ(popup().b(1).alpha, 0.2f);
  EXPECT_EQ(popup().bobj, &popup().b(1));
  // The press began on b1 and ends over b3, so neither counts as chosen: bobj is dropped and
  // status 4 keeps its hidden mark.
  h.release(h.centre("pop/checkstatus/b3").x, h.centre("pop/checkstatus/b3").y);
  EXPECT_EQ(popup().b(1).alpha, 0);
  EXPECT_EQ(popup().bobj, nullptr);
  EXPECT_EQ(hiddenMarks(), std::vector<int>{4});
  EXPECT_TRUE(popup().ls.visible);
  // A release on the dimming cover clears too and keeps the popup up.
  h.press("pop/checkstatus/b1");
  // Called directly while b1 is still held, standing in for a release that lands on the cover.
  h.overlays().coverallcup();
  EXPECT_EQ(popup().b(1).alpha, 0);
  EXPECT_EQ(h.overlays().popon, 1);
}

TEST_F(StatusPopup, ChoosingAndConfirmingSendsTheStatus) {
  openPopup(0);
  // Counted after the popup is open, so that haptics from the opening taps don't enter the
  // comparison.
  const int impacts = h.fake.haptics.count("impact");
  tapPopup("b1");
  EXPECT_EQ(h.fake.haptics.count("impact"), impacts + 1);
  EXPECT_EQ(hiddenMarks(), std::vector<int>{1});
  // ls shows while the popup holds no new choice, and goes once a status other than the recorded
  // one is tapped.
  EXPECT_FALSE(popup().ls.visible);
  tapPopup("c1");
  const auto sent = h.fake.http.withMode(7001);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->field("val"), "41001|" + kToday + "|1");
  // popon drops as soon as the choice is confirmed, but the node stays visible until the closing
  // frames have run.
  EXPECT_EQ(h.overlays().popon, 0);
  h.frames(31);
  EXPECT_FALSE(h.at("pop").visible);
}

TEST_F(StatusPopup, ConfirmWithoutAChoiceSendsNothingAndClearSendsMinusOne) {
  openPopup(1);
  tapPopup("c1");
  EXPECT_TRUE(h.fake.http.withMode(7001).empty());
  EXPECT_EQ(h.overlays().popon, 0);
  // Lets the popup finish closing before the next one is opened.
  h.frames(31);
  openPopup(0);
  tapPopup("c2");
  const auto sent = h.fake.http.withMode(7001);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->field("val"), "41001|" + kToday + "|-1");
  h.frames(31);
  // Close sends nothing.
  openPopup(1);
  tapPopup("b2");
  tapPopup("c0");
  // The one request counted here is the earlier clear. The status 2 tapped before closing was
  // dropped.
  EXPECT_EQ(h.fake.http.withMode(7001).size(), 1u);
}

TEST_F(StatusPopup, AnUnchangedStatusSendsNothing) {
  // Row 0 holds status 4 today, row 1 no record: taps in the popup, then what 7001 carries.
  const struct {
    size_t row;
    std::vector<std::string> taps;
    std::vector<std::string> sent;
  } cases[] = {
      {0, {"c1"}, {}},                                // confirm with the recorded status
      {0, {"b1", "b4", "c1"}, {}},                    // another status, then the recorded one again
      {0, {"b1", "c1"}, {"41001|" + kToday + "|1"}},  // a change
      {1, {"c2"}, {}},                                // clear with nothing recorded
      {0, {"c2"}, {"41001|" + kToday + "|-1"}},       // clear a recorded status
  };
  for (const auto& c : cases) {
    // The fake keeps every request it has seen, so each case compares only those added after this
    // count.
    const size_t before = h.fake.http.withMode(7001).size();
    openPopup(c.row);
    for (const std::string& tap : c.taps) tapPopup(tap);
    EXPECT_EQ(h.overlays().popon, 0);
    std::vector<std::string> sent;
    const auto all = h.fake.http.withMode(7001);
    for (size_t i = before; i < all.size(); ++i) sent.push_back(all[i]->field("val"));
    EXPECT_EQ(sent, c.sent) << c.row << " " << c.taps.size();
    h.deliver();
    // The scripted 7001 reply doesn't alter the served lists, so this brings row 0 back to status
    // 4 and the cases stay independent.
    refetch();
  }
}

TEST_F(StatusPopup, AChangeThatNeverReachedTheServerSaysSoAndLeavesTheBadge) {
  const std::pair<int, std::string> languages[] = {{0, "Not saved — no connection"}, {1, "ไม่ได้บันทึก — ไม่มีการเชื่อมต่อ"}};
  // A copy of the fixture's responder, captured by value, so the wrapper fails mode 7001 alone and
  // can pass other requests on without calling itself.
  auto serve = h.fake.http.responder;
  h.fake.http.responder = [serve](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.field("mode") == "7001") return platform::HttpResult{0, "", "network unreachable"};
    return serve(r);
  };
  for (const auto& [lang, title] : languages) {
    h.state().LANG = lang;
    const size_t loads = requests(7);
    openPopup(0);
    tapPopup("b1");
    tapPopup("c1");
    h.deliver();
    h.frames(31);
    ASSERT_NE(h.fake.dialogs.open(), nullptr) << lang;
    EXPECT_EQ(h.fake.dialogs.open()->title, title);
    EXPECT_EQ(requests(7), loads);       // nothing to refetch: the server has it as before
    EXPECT_EQ(row(0).shownStatus(), 4);  // the badge as the server has it
    // Dismissed so that the next language's check finds its own dialog and not this one.
    h.fake.dialogs.cancel();
    refetch();
  }
}

TEST_F(StatusPopup, EachOpeningStartsAfreshForTheChosenDay) {
  openPopup(0);
  tapPopup("b6");
  tapPopup("c0");
  h.frames(31);
  // Row 0's only record is for today, so yesterday opens with no status and no time. The abandoned
  // choice of 6 must not show either.
  room().CRCALSE(kYesterday + " 8:00");
  openPopup(0);
  EXPECT_TRUE(hiddenMarks().empty());
  EXPECT_TRUE(popup().ls.visible);
  EXPECT_EQ(popup().dse, kYesterday);
  EXPECT_EQ(popup().timeshow.textContent(), "14/01/2027");
}

TEST_F(StatusPopup, TextsAreInTheScreensLanguageAndLongNamesKeepToTheirBoxes) {
  const std::string longTh = "ศักดิ์สิทธิ์ประเสริฐวงศ์ตระกูลใหญ่";
  const std::string longEn = "Saksitprasertwongtrakulyai";
  const struct {
    int lang;
    std::string count, name, id;
  } cases[] = {
      {0, "2 Students", longEn + " " + longEn, "41009876543 No.2"},
      {1, "นักเรียน 2 คน", longTh + " " + longTh, "41009876543 เลขที่ 2"},
  };
  for (const auto& c : cases) {
    h.state().LANG = c.lang;
    // The second record is joined by hand because studentRecord makes only short names. The order
    // is id, number, Thai and English first names, Thai and English last names, then an empty day
    // list.
    serveOne(
        {studentRecord("41001", "1", {}), wire::join({"41009876543", "2", longTh, longEn, longTh, longEn, ""}, "]")});
    room().classroomreload = 2;
    room().CRonline();
    h.deliver();
    EXPECT_EQ(view().t2.textContent(), c.count);
    for (ui::Node* text : {&row(1).t2, &row(1).t3, &row(1).t4, &row(1).t5}) {
      const ui::Node& shown = *text;
      const auto& run = std::get<ui::Text>(shown.content[0]);
      // The row's texts must fit their boxes, with half a unit allowed for rounding, while the
      // popup below must still give the full name.
      EXPECT_LE(h.stage.textWidth(run), run.box.w + 0.5f) << text->name << " " << c.lang;
    }
    openPopup(1);
    EXPECT_EQ(popup().nameshow.textContent(), c.name);
    EXPECT_EQ(popup().idshow.textContent(), c.id);
    tapPopup("c0");
    h.frames(31);
    // A second tap on the row's body folds away the actions that openPopup unfolded, so the next
    // language starts from a closed row.
    h.tap(rowPath(1) + "/cdarea");
    h.frames(20);
  }
}

class ThaiStatusPopup : public ClassroomFixture {
 protected:
  // The profile has to go through the base constructor because the harness is built from it there.
  // thai() is static since it runs before the base exists.
  ThaiStatusPopup() : ClassroomFixture(thai()) {}
  static test::DeviceProfile thai() {
    test::DeviceProfile p;
    p.language = "th";
    p.localeId = "th_TH@calendar=buddhist";
    return p;
  }
};

TEST_F(ThaiStatusPopup, TheCalendarShowsBuddhistYearsWhileTheDayStaysGregorian) {
  h.state().LANG = 1;
  h.state().YEARTHAI = 1;
  serveOne({studentRecord("41001", "1", {dayRecord(kYesterday, "07:42", "2")})});
  open();
  h.tap("classroom/listplace/list/calbtn");
  test::FakeDialogs::Shown* picker = h.fake.dialogs.open();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->picker.buddhistEra);
  EXPECT_EQ(picker->picker.okLabel, "เลือกวัน");
  EXPECT_EQ(picker->picker.cancelLabel, "ปิด");
  // The picker answers on the Gregorian calendar; that is what the register keeps and sends.
  h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 14, 8, 0});
  // The Buddhist era affects the picker only: the day stays 2027-01-14, not 2570, in CRinval, in
  // the popup and in the value sent.
  EXPECT_EQ(room().CRinval, kYesterday);
  EXPECT_FALSE(list().t1.visible);
  EXPECT_TRUE(list().t2.visible);
  EXPECT_EQ(list().t2.textContent(), "14 มกราคม 2027");
  openPopup(0);
  EXPECT_EQ(popup().face(), 2);
  EXPECT_EQ(popup().dse, kYesterday);
  tapPopup("c2");
  // The clear is sent because yesterday has status 2 recorded; with nothing recorded there would
  // be no request, and at(0) would throw.
  EXPECT_EQ(h.fake.http.withMode(7001).at(0)->field("val"), "41001|" + kYesterday + "|-1");
}

}  // namespace
}  // namespace kelo
