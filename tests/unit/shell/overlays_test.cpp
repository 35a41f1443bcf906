// Overlays: haptics, dialogs with function lists, pickers, popup and cover, busy spinner.
#include <gtest/gtest.h>

#include "account/login.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/layout.h"
#include "shell/load_anim.h"
#include "shell/overlays.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::FakeDialogs;
using test::Harness;
using Kind = FakeDialogs::Shown::Kind;

// Records calls of the named operations as "NAME(text)".
struct Calls {
  std::vector<std::string> log;
  // The recorders hold a pointer to this object, so it must stay in place for as long as the
  // operations may be called. The names are kept as pointers too, which is fine for string
  // literals.
  void watch(AppShell& app, std::initializer_list<const char*> plain, std::initializer_list<const char*> withText) {
    for (const char* n : plain) app.ops.add(n, [this, n] { log.push_back(std::string(n) + "()"); });
    for (const char* n : withText) {
      app.ops.add(n, [this, n](const std::string& t) { log.push_back(std::string(n) + "(" + t + ")"); });
    }
  }
};

void mainScreens(Harness& h) {
  AppShell& app = *h.app;
  // Sets MUL to 1 and places the nodes without frames; unlike a full start it sets neither a menu
  // list nor INI.
  app.DPI = h.fake.device.density;
  app.firstscreen.visible = false;  // as entering the main screens leaves it
  app.layout.resize();
}

// Modes 0, 1 and 2 give selection, impact and vibrate. Either switch is enough to silence them,
// the app's VibrateON or the device's own setting, so the log stays at three entries.
TEST(Vibrate, GivesTheHapticOfItsModeOnlyWhenAllowed) {
  Harness h;
  AppShell& app = *h.app;
  app.overlays.Vibrate(0);
  app.overlays.Vibrate(1);
  app.overlays.Vibrate(2);
  EXPECT_EQ(h.fake.haptics.log, (std::vector<std::string>{"selection", "impact", "vibrate"}));
  app.overlays.VibrateON = 0;
  app.overlays.Vibrate(1);
  app.overlays.VibrateON = 1;
  h.fake.device.vibration = false;
  app.overlays.Vibrate(2);
  EXPECT_EQ(h.fake.haptics.log.size(), 3u);
}

TEST(Dialogs, SoonAlertUsesTheTextsOfTheLanguage) {
  Harness h;
  AppShell& app = *h.app;
  app.overlays.DIALOG_SOON();
  app.LANG = 1;
  // The second alert goes through the operation's name and after a change of language, so the
  // texts must be looked up when the dialog opens and not kept from the first time.
  app.call("DIALOG_SOON");
  ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
  const auto& en = h.fake.dialogs.shown[0];
  EXPECT_EQ(en.kind, Kind::Alert);
  EXPECT_EQ(en.title, "Sorry, this feature is not available for your account yet");
  EXPECT_EQ(en.message, "Please check again once the school opens it.");
  EXPECT_EQ(en.cancelLabel, "Close");
  const auto& th = h.fake.dialogs.shown[1];
  EXPECT_EQ(th.title, "ขออภัย ฟีเจอร์นี้ยังไม่เปิดให้บัญชีของคุณใช้งาน");
  EXPECT_EQ(th.message, "โปรดตรวจสอบอีกครั้งเมื่อโรงเรียนเปิดให้ใช้งาน");
  EXPECT_EQ(th.cancelLabel, "ปิด");
}

TEST(Dialogs, TextsTableHoldsBothLanguages) {
  EXPECT_EQ(dialogText(DialogUse::NoNetwork, 1).title, "No internet connection");
  EXPECT_EQ(dialogText(DialogUse::NoNetwork, 1).close, "Close");
  EXPECT_EQ(dialogText(DialogUse::SkipWarning, 0).action, "Confirm to Skip");
  EXPECT_EQ(dialogText(DialogUse::SkipWarning, 1).close, "ยกเลิก");
  EXPECT_EQ(dialogText(DialogUse::RemoveCard, 1).close, "ปิด");
  EXPECT_EQ(dialogText(DialogUse::RemoveAccount, 0).title, "Deactivate and remove your account");
  EXPECT_EQ(dialogText(DialogUse::Biometric, 1).title, "กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้");
  // The card's code is set into the sentence of the chosen language, S123 in both lines.
  EXPECT_EQ(cardMovedMessage("S123", 0), "Card S123 Verified.");
  EXPECT_EQ(cardMovedMessage("S123", 1), "บัตรรหัส S123 สามารถใช้งานได้");
}

TEST(Dialogs, ActionSheetRunsTheEntryOfTheChosenOption) {
  struct Row {
    int choose;
    std::vector<std::string> expect;
  };
  const std::vector<Row> rows = {
      {1, {"PLAIN()"}},       // kind 0: no argument
      {2, {"TEXT(card 7)"}},  // kind 1 with a parameter
      {3, {"TEXT()"}},        // kind 1, empty parameter
      {4, {}},                // empty entry
      {0, {}},                // cancel
  };
  for (const Row& row : rows) {
    // Each row gets a fresh app and log, as a dialog is answered only once and calls of an earlier
    // row must not count.
    Harness h;
    AppShell& app = *h.app;
    Calls calls;
    calls.watch(app, {"PLAIN"}, {"TEXT"});
    // Entries are divided by ¦ and their parts by →: kind, operation name and, for kind 1, the
    // text to pass. Entry n belongs to option n counted from 1, so choosing 2 runs TEXT with "card
    // 7". The empty fourth entry keeps its place and calls nothing.
    app.overlays.DIALOG_FUNC = "0→PLAIN¦1→TEXT→card 7¦1→TEXT→¦¦";
    // Each option is a label and a style number divided by |. The styles are 0 default, 1 positive
    // and 2 destructive; -1 means cancel on an alert but falls back to default on a sheet. The
    // closing ¦ adds no fifth option.
    app.overlays.DIALOG_ACTION("Title", "Body", "Cancel", "One|0¦Two|1¦Three|2¦Four|-1¦");
    const auto* sheet = h.fake.dialogs.open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kind, Kind::ActionSheet);
    ASSERT_EQ(sheet->options.size(), 4u);
    EXPECT_EQ(sheet->options[0].style, platform::OptionStyle::Default);
    EXPECT_EQ(sheet->options[1].style, platform::OptionStyle::Positive);
    EXPECT_EQ(sheet->options[2].style, platform::OptionStyle::Destructive);
    EXPECT_EQ(sheet->options[3].style, platform::OptionStyle::Default);  // no cancel style on sheets
    EXPECT_EQ(sheet->cancelLabel, "Cancel");
    h.fake.dialogs.choose(row.choose);
    EXPECT_EQ(calls.log, row.expect) << "option " << row.choose;
  }
}

// There is one function list for all dialogs and it is read at the moment of the choice. Whoever
// opens a dialog must therefore set DIALOG_FUNC for it, and a later change redirects a dialog that
// is still open.
TEST(Dialogs, FunctionListIsReadWhenTheDialogCloses) {
  Harness h;
  AppShell& app = *h.app;
  Calls calls;
  calls.watch(app, {"FIRST", "SECOND"}, {});
  app.overlays.DIALOG_FUNC = "0→FIRST¦";
  app.overlays.DIALOG_ACTION("A", "", "Cancel", "Go|0¦");
  // A second dialog with choices takes over the one list.
  app.overlays.DIALOG_FUNC = "0→SECOND¦";
  // The first dialog's own callback is called directly. It opened with FIRST in the list but runs
  // SECOND, the entry that is there when it closes.
  h.fake.dialogs.shown[0].choiceDone(1);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"SECOND()"}));
  // No function name, or no list at all: nothing.
  app.overlays.DIALOG_FUNC = "0→¦";
  app.overlays.DIALOG_ACTIONDO(1);
  app.overlays.DIALOG_FUNC.clear();
  app.overlays.DIALOG_ACTIONDO(1);
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST(Dialogs, OptionAlertWithoutCloseLabelIsNotCancelable) {
  Harness h;
  AppShell& app = *h.app;
  Calls calls;
  calls.watch(app, {"SKIPDO"}, {});
  app.overlays.DIALOG_FUNC = "0→SKIPDO¦";
  // The empty third text leaves the alert without a close label, so the user has to take one of
  // the options. Style -1 is kept as cancel here, and the last option needs no ¦ after it.
  app.overlays.DIALOG_OPTION("Warning", "Body", "", "Confirm to Skip|2¦Back|-1");
  const auto* alert = h.fake.dialogs.open();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->kind, Kind::OptionAlert);
  EXPECT_EQ(alert->cancelLabel, "");
  ASSERT_EQ(alert->options.size(), 2u);
  EXPECT_EQ(alert->options[0].style, platform::OptionStyle::Destructive);
  EXPECT_EQ(alert->options[1].style, platform::OptionStyle::Cancel);
  h.fake.dialogs.choose(1);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"SKIPDO()"}));
}

TEST(Dialogs, BusyDialogOpensAndCloses) {
  Harness h;
  AppShell& app = *h.app;
  app.overlays.DIALOG_LOADING("Uploading", "Please wait");
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(h.fake.dialogs.shown[0].kind, Kind::Progress);
  EXPECT_TRUE(app.overlays.DIALOG_LOADINGVIEW);
  // Closing goes through the operation's name; it has to shut the platform's dialog and clear
  // DIALOG_LOADINGVIEW together, or the flag would still claim an open one.
  app.call("DIALOG_UNLOADING");
  EXPECT_FALSE(h.fake.dialogs.shown[0].open);
  EXPECT_FALSE(app.overlays.DIALOG_LOADINGVIEW);
}

TEST(DatePicker, PresetAndLimitsFromDateTimeTexts) {
  Harness h;
  AppShell& app = *h.app;
  app.YEARTHAI = 1;
  // The last three texts are the earliest moment, the latest one and the preset, each as
  // year-month-day-hour-minute without padding: 2027-1-5-8-30 is 5 January 2027, 8:30.
  app.overlays.DIALOG_DATETIME("D", "", "Select", "Cancel", "2026-5-1-0-0", "2027-1-5-8-30", "2027-1-5-8-30");
  const auto* picker = h.fake.dialogs.open();
  ASSERT_NE(picker, nullptr);
  const platform::PickerRequest& r = picker->picker;
  EXPECT_EQ(r.mode, platform::PickerMode::Date);
  EXPECT_EQ(r.title, "");  // no title: the picker offers "Today"
  EXPECT_EQ(r.okLabel, "Select");
  EXPECT_EQ(r.cancelLabel, "Cancel");
  ASSERT_TRUE(r.preset && r.min && r.max);
  EXPECT_EQ(r.preset->month, 1);
  EXPECT_EQ(r.preset->day, 5);
  EXPECT_EQ(r.preset->hour, 8);
  EXPECT_EQ(r.preset->minute, 30);
  EXPECT_TRUE(r.buddhistEra);
  // The limit keeps its year as given, 2026, although YEARTHAI is 1; the Buddhist era travels as a
  // flag of its own and is not added to the numbers.
  EXPECT_EQ(r.min->year, 2026);
  EXPECT_EQ(r.max->minute, 30);

  app.YEARTHAI = 0;
  app.overlays.DIALOG_DATETIME("T", "Time", "OK", "Cancel", "", "", "2027-1-5-8-30");
  const auto& plain = h.fake.dialogs.open()->picker;
  EXPECT_EQ(plain.mode, platform::PickerMode::Time);
  EXPECT_EQ(plain.preset->year, 2027);
  // An empty text means no limit, so min has no value at all instead of a moment made of zeros.
  EXPECT_FALSE(plain.min.has_value());
  EXPECT_FALSE(plain.buddhistEra);
}

// DIALOG_DTON tracks the two steps: 1 while the date is picked, 2 while the time is, 0 when no
// pick is running. Apple devices get one picker for both and so make a single call.
TEST(DatePicker, CombinedPickTakesTwoStepsOffAppleDevices) {
  for (const std::string brand : {"samsung", "Apple"}) {
    Harness h({.brand = brand});
    AppShell& app = *h.app;
    app.Dbrand = brand;
    Calls calls;
    calls.watch(app, {}, {"POPCALSE"});
    // The entry is of kind 0, which passes no text from an option sheet, yet a picker still hands
    // it the picked moment.
    app.overlays.DIALOG_FUNC = "0→POPCALSE";
    app.overlays.DIALOG_DATETIME("DT", "", "Select", "Cancel", "", "2027-1-5-8-30", "2027-1-5-8-30");
    if (brand == "Apple") {
      EXPECT_EQ(h.fake.dialogs.open()->picker.mode, platform::PickerMode::DateTime);
      h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 5, 7, 5});
      // Month and day are padded to two digits while hour and minute are not, so five past seven
      // reads 7:5.
      EXPECT_EQ(calls.log, (std::vector<std::string>{"POPCALSE(2027-01-05 7:5)"}));
    } else {
      EXPECT_EQ(h.fake.dialogs.open()->picker.mode, platform::PickerMode::Date);
      EXPECT_EQ(app.overlays.DIALOG_DTON, 1);
      h.fake.dialogs.pickMoment(platform::Moment{2027, 1, 5, 7, 5});
      EXPECT_EQ(app.overlays.DIALOG_DTON, 2);
      const auto* timeStep = h.fake.dialogs.open();
      ASSERT_NE(timeStep, nullptr);
      EXPECT_EQ(timeStep->picker.mode, platform::PickerMode::Time);
      EXPECT_EQ(timeStep->picker.okLabel, "Select");
      h.fake.dialogs.pickMoment(platform::Moment{2030, 3, 3, 16, 45});
      // The operation is called after each step. The second call joins the date of the first step
      // with the time of the second, so 3 March 2030 from the time picker is dropped and
      // 2027-01-05 16:45 remains.
      EXPECT_EQ(calls.log, (std::vector<std::string>{"POPCALSE(2027-01-05 7:5)", "POPCALSE(2027-01-05 16:45)"}));
    }
    EXPECT_EQ(app.overlays.DIALOG_DTON, 0);
  }
}

TEST(DatePicker, KindOneAddsTheParameterAndClosingCallsNothing) {
  Harness h;
  AppShell& app = *h.app;
  Calls calls;
  calls.watch(app, {}, {"F"});
  app.overlays.DIALOG_FUNC = "1→F→x";
  app.overlays.DIALOG_DATETIME("D", "Day", "OK", "Cancel", "", "", "");
  h.fake.dialogs.pickMoment(platform::Moment{2027, 11, 25, 0, 0});
  // With kind 1 the entry's own parameter follows the moment after a →, so the operation can split
  // one text into both.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"F(2027-11-25 0:0→x)"}));
  // An abandoned two-step pick is over: the next date pick is a plain one.
  app.Dbrand = "samsung";
  app.overlays.DIALOG_DATETIME("DT", "", "OK", "Cancel", "", "", "");
  h.fake.dialogs.pickMoment(std::nullopt);
  // Closing without a pick must also reset the step. If 1 were left, the next picker's answer
  // would be taken for the date half and open a time picker.
  EXPECT_EQ(app.overlays.DIALOG_DTON, 0);
  EXPECT_EQ(calls.log.size(), 1u);
}

TEST(ZeroPad, PadsNumbersBelowTen) {
  EXPECT_EQ(Overlays::ZeroPad("7"), "07");
  EXPECT_EQ(Overlays::ZeroPad("12"), "12");
  // A number that is padded already stays at two digits, so padding twice does no harm.
  EXPECT_EQ(Overlays::ZeroPad("05"), "05");
}

// Popup content for these tests: it counts the calls of ini() and ClearBtn() and keeps the texts
// that calse() receives. It has two equal faces because the popup shows one face for each
// language.
class TestPop : public PopContent {
 public:
  TestPop() : PopContent("testpop") {
    addFace().addRect({-300, -200, 600, 400}, ui::Color::rgb(0xFFFFFF));
    addFace().addRect({-300, -200, 600, 400}, ui::Color::rgb(0xFFFFFF));
  }
  void ini() override { ++inis; }
  void ClearBtn() override { ++clears; }
  void calse(const std::string& v) override { dates.push_back(v); }
  int inis = 0;
  int clears = 0;
  std::vector<std::string> dates;
};

TEST(Popup, OpensOverTheCoverAndClosesWithIt) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h);
  app.LANG = 1;
  // The overlays take ownership of the content; the test keeps only a reference, to read the
  // counters while the app is alive.
  auto& pop = static_cast<TestPop&>(app.overlays.addPopContent(2, std::make_unique<TestPop>()));
  app.overlays.PopOn(2);
  EXPECT_EQ(app.overlays.popon, 1);
  EXPECT_EQ(pop.inis, 1);
  EXPECT_EQ(pop.face(), 2);
  EXPECT_TRUE(pop.visible);
  EXPECT_TRUE(app.pop.visible);
  EXPECT_TRUE(app.coverall.visible);
  // Before any frame the popup still stands below the stage, which proves that it slides in
  // instead of jumping to the middle.
  EXPECT_GT(app.pop.y, app.H);
  h.frames(60);
  EXPECT_FLOAT_EQ(app.pop.y, app.H / 2);
  EXPECT_FLOAT_EQ(app.coverall.alpha, 0.6f);

  // A release on the cover clears the popup's buttons and keeps it open.
  h.press(5, 5);
  h.release();
  EXPECT_EQ(pop.clears, 1);
  EXPECT_EQ(app.overlays.popon, 1);
  h.frames(30);
  EXPECT_TRUE(app.pop.visible);

  // Dates reach the content only while its picker waits for one.
  app.overlays.POPCALSE("2027-01-05 8:30");
  // popcalmode is not 0 after opening, so the first date is dropped. Set to 0, it marks a picker
  // that waits, and the second date reaches the content.
  app.overlays.popcalmode = 0;
  app.call("POPCALSE", "2027-01-06 9:00");
  EXPECT_EQ(pop.dates, (std::vector<std::string>{"2027-01-06 9:00"}));

  // popon falls at once, but the nodes stay visible until the fade is over, so their visibility is
  // checked only after 30 frames.
  app.overlays.CoverAllOff();
  EXPECT_EQ(app.overlays.popon, 0);
  h.frames(30);
  EXPECT_FALSE(app.pop.visible);
  EXPECT_FALSE(app.coverall.visible);
  EXPECT_FLOAT_EQ(app.coverall.alpha, 0);
}

// The account panel shares coverall with the popups. A release on the cover must leave the panel
// open, whereas CoverAllOff() has to clear accounton as well as hide the cover.
TEST(Popup, CoverClosesTheAccountPanelOnlyWhenItCloses) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h);
  h.kelo->login.UserLogin();
  h.frames(60);
  ASSERT_EQ(app.accounton, 1);
  ASSERT_TRUE(app.coverall.visible);
  h.press(5, 5);
  h.release();
  EXPECT_EQ(app.accounton, 1);
  app.overlays.CoverAllOff();
  EXPECT_EQ(app.accounton, 0);
  h.frames(30);
  EXPECT_FALSE(app.coverall.visible);
}

TEST(Popup, UnknownContentOpensNothing) {
  Harness h;
  AppShell& app = *h.app;
  // Nothing may change for an unknown id: a cover shown without content would lie over the whole
  // app. PopOff() with no popup open has to be harmless too.
  app.overlays.PopOn(9);  // no content has this id
  EXPECT_EQ(app.overlays.popon, 0);
  EXPECT_FALSE(app.coverall.visible);
  app.overlays.PopOff();
  EXPECT_FALSE(app.pop.visible);
}

TEST(Background, HoldsExactlyOnePressHandler) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h);
  std::string pressed;
  app.overlays.BGDOWN([&](ui::PointerEvent&) { pressed += "a"; });
  app.overlays.BGDOWN([&](ui::PointerEvent&) { pressed += "b"; });
  h.press(5, app.H / 2);
  // A second BGDOWN() replaces the first handler. If they were added up, the press would give
  // "ab".
  EXPECT_EQ(pressed, "b");
}

TEST(Spinner, ShowsSpokesAndTicksOncePerNewCount) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h);
  // Only a change of the count ticks: 5 ticks, the repeated 5 does not, 6 does, which makes two. A
  // count of 6 lights spokes 0 to 5, so spoke 5 has 0.6 and spoke 6 is still dark.
  for (int n : {5, 5, 6}) app.overlays.ReloadShow(n);
  EXPECT_EQ(h.fake.haptics.count("selection"), 2);
  ASSERT_NE(app.overlays.ReloadAnim, nullptr);
  EXPECT_FLOAT_EQ(app.overlays.ReloadAnim->spokeAlpha(5), 0.6f);
  EXPECT_FLOAT_EQ(app.overlays.ReloadAnim->spokeAlpha(6), 0);
  app.overlays.ReloadShow(12);
  // The full count of 12 is shown without a tick of its own, so the number stays at two. The
  // single child proves that repeated calls do not pile up spinners.
  EXPECT_EQ(h.fake.haptics.count("selection"), 2);
  EXPECT_EQ(app.reload.children().size(), 1u);
  const LoadAnim* full = app.overlays.ReloadAnim;
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(full->spokeAlpha(i), 0.6f) << i;
  EXPECT_FLOAT_EQ(full->scaleX, 3 * app.MUL);
  app.overlays.ReloadShow(0);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(app.overlays.ReloadAnim->spokeAlpha(i), 0) << i;
}

TEST(Spinner, TurnsEvery70MsAndHideCancelsTheRequestTimeOut) {
  Harness h;
  AppShell& app = *h.app;
  mainScreens(h);
  bool timedOut = false;
  // A time-out of 5000 ms stands in the link, as during a request. ReloadHide() must cancel it,
  // which the later advance of 6000 ms would otherwise reveal.
  app.link.ReloadIntv = h.fake.timers.once(5000, [&] { timedOut = true; });
  app.overlays.ReloadShow(12);
  app.overlays.ReloadPlay();
  EXPECT_EQ(h.fake.haptics.count("impact"), 1);
  LoadAnim* spin = app.overlays.ReloadAnim;
  EXPECT_TRUE(spin->turning());
  // While turning, the spokes fade from 0 for the first to 11/12, about 0.92, for the last.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(spin->spokeAlpha(i), i / 12.0f, 0.003f) << i;
  h.advance(70);
  EXPECT_EQ(spin->startAngle(), 30);
  // A step is 360 / 12 = 30 degrees. The first 70 ms gave 30, and eleven more steps reach 360,
  // which has to come back as 0 and not grow further.
  h.advance(70 * 11);
  EXPECT_EQ(spin->startAngle(), 0);  // 360 wraps
  app.overlays.ReloadHide();
  EXPECT_TRUE(app.reload.children().empty());
  EXPECT_EQ(app.overlays.ReloadAnim, nullptr);
  h.advance(6000);
  EXPECT_FALSE(timedOut);
  // No timer may be left, neither the request's nor the one that turns the spinner; spin must not
  // be used after ReloadHide().
  EXPECT_EQ(h.fake.timers.count(), 0u);
}

TEST(Spinner, SpokeGeometry) {
  test::FakeTimers timers;
  LoadAnim anim(timers);
  ASSERT_EQ(anim.content.size(), 12u);
  const auto& first = std::get<ui::Shape>(anim.content[0]).points;
  ASSERT_EQ(first.size(), 4u);
  // An unturned spoke is 2 wide and runs from 5 to 12 units above the middle, as y grows
  // downwards; points 0 and 2 are opposite corners.
  EXPECT_FLOAT_EQ(first[0].x, -1);
  EXPECT_FLOAT_EQ(first[0].y, -12);
  EXPECT_FLOAT_EQ(first[2].x, 1);
  EXPECT_FLOAT_EQ(first[2].y, -5);
  // Spoke 3 is turned by 90 degrees: (-1, -12) goes to (12, -1).
  const auto& third = std::get<ui::Shape>(anim.content[3]).points;
  // A quarter turn maps (x, y) to (-y, x). The tolerance is needed because the sine and cosine of
  // 90 degrees are not exact in floating point.
  EXPECT_NEAR(third[0].x, 12, 1e-4);
  EXPECT_NEAR(third[0].y, -1, 1e-4);
  EXPECT_EQ(std::get<ui::Shape>(anim.content[0]).fill.r, 0xFF);
  // Stopping also removes the drawn spokes, so a stopped spinner shows nothing.
  anim.stopAnim();
  EXPECT_TRUE(anim.content.empty());
}

}  // namespace
}  // namespace kelo
