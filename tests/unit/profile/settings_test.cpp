// Settings screen: its rows in both languages, the drag without refresh, and rows 3 and 4.
#include <gtest/gtest.h>

#include <string>

#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "support/harness.h"

namespace kelo {
namespace {

using Kind = test::FakeDialogs::Shown::Kind;

// The settings screen open, as after the drop-down menu's settings entry.
struct SettingsTest : ::testing::Test {
  explicit SettingsTest(test::DeviceProfile profile = {}) : h(profile) {}
  // Brings the app to the settings screen without a configuration reply: the account and menu
  // state are set by hand, and the first screen is hidden directly instead of fading out.
  void open() {
    h.start();
    app.MList = {"1", "2"};
    app.USERN = "nok";
    app.INI = 1;
    h.at("firstscreen").visible = false;
    h.menu().configaction();
    h.layout().resize();
    h.frames(60);
    h.ops().call("SETTINGINI");
    h.frames(60);
    // Counted last, so the requests of the start and of the opening are left out when a test
    // checks that nothing was sent.
    requestsBefore = h.fake.http.requests.size();
    // Cleared for the same reason: a test then sees just the haptics of its own taps.
    h.fake.haptics.log.clear();
  }
  std::string row(int k) const { return "setting/inside/b" + std::to_string(k); }
  test::Harness h;
  // Refers into h, so h must stay declared before it: members are initialised in the order of
  // their declaration.
  AppState& app = h.state();
  size_t requestsBefore = 0;
};

TEST_F(SettingsTest, OpensAtTheRestLineWithSevenRowsThatAreEachAPressAreaTall) {
  open();
  // Both screen numbers must agree once the panel has opened; 10 is the settings screen.
  EXPECT_EQ(app.nowM, 10);
  EXPECT_EQ(app.tmpnowM, 10);
  EXPECT_TRUE(h.at("setting").visible);
  EXPECT_FLOAT_EQ(h.at("setting").y, h.layout().restLine());
  EXPECT_FLOAT_EQ(h.kelo->settings.h, h.kelo->settings.parts().height);
  // The minimum press height is scaled by MUL to compare it with stage bounds; the 0.01 below
  // allows for float rounding.
  const float least = h.layout().minTarget() * app.MUL;
  for (int k = 1; k <= 7; ++k) {
    const ui::Rect r = h.at(row(k)).stageBounds();
    EXPECT_GE(r.h, least - 0.01f) << "row " << k;
    // A row is transparent at rest and shows itself while pressed, yet its bounds still take the
    // touch.
    EXPECT_FLOAT_EQ(h.at(row(k)).alpha, 0);
  }
  // Rows follow each other down the panel.
  for (int k = 2; k <= 7; ++k) EXPECT_GT(h.at(row(k)).stageBounds().y, h.at(row(k - 1)).stageBounds().y);
}

TEST_F(SettingsTest, TheRowTextsFollowTheAppsLanguage) {
  open();
  const struct {
    int lang;
    const char* title;
    const char* removal;
  } cases[] = {{0, "Settings", "Remove account"}, {1, "ตั้งค่า", "ลบบัญชีผู้ใช้"}};
  for (const auto& c : cases) {
    app.LANG = c.lang;
    // open() left 10 here. It is put to -1 before SETTINGINI runs again, so that the panel is
    // entered anew and not taken as already open.
    app.tmpnowM = -1;
    h.ops().call("SETTINGINI");
    ui::Node& bg = h.at("setting/inside/bg");
    EXPECT_EQ(bg.face(), c.lang + 1);
    ASSERT_NE(bg.shownFace(), nullptr);
    // The face's texts are joined, so the test does not depend on their order. The line break
    // keeps a match from running over two neighbouring texts.
    std::string texts;
    for (const auto& d : bg.shownFace()->content) {
      if (const auto* t = std::get_if<ui::Text>(&d)) texts += t->text + "\n";
    }
    EXPECT_NE(texts.find(c.title), std::string::npos) << texts;
    EXPECT_NE(texts.find(c.removal), std::string::npos) << texts;
  }
}

TEST_F(SettingsTest, RowThreeAsksTheBiometricCheckAndThenTheRemovalQuestion) {
  open();
  // Press and release are separate steps here, so the highlight can be read while the finger is
  // down.
  h.press(row(3));
  EXPECT_FLOAT_EQ(h.at(row(3)).alpha, 0.1f);
  h.release();
  EXPECT_FLOAT_EQ(h.at(row(3)).alpha, 0);
  EXPECT_EQ(h.fake.haptics.log, (std::vector<std::string>{"selection", "impact"}));
  ASSERT_EQ(h.fake.biometrics.reasons.size(), 1u);
  // The question must wait for the answer to the biometric check, which is given in the next step.
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  h.fake.biometrics.pending(true);
  h.deliver();
  ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
  EXPECT_EQ(h.fake.dialogs.shown[0].kind, Kind::ActionSheet);
  EXPECT_EQ(h.fake.dialogs.shown[0].title, "Deactivate and remove your account");
  EXPECT_EQ(h.overlays().DIALOG_FUNC, "0→REMOVEACCOUNT→¦");
  // Showing the question sends nothing: the account is untouched until the user answers it.
  EXPECT_EQ(h.fake.http.requests.size(), requestsBefore);
}

TEST_F(SettingsTest, ATapOnRowThreeThatMovesTooFarScrollsInstead) {
  open();
  // Just past the distance up to which a touch counts as a tap, so the drag cancels the press.
  const float far = app.CLICKLIMIT + 5;
  h.drag(row(3), 0, -far, 4);
  EXPECT_FLOAT_EQ(h.at(row(3)).alpha, 0);
  EXPECT_TRUE(h.fake.biometrics.reasons.empty());
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
}

TEST_F(SettingsTest, RowFourOpensTheDevicesSettingsOnlyWhereTheServiceCan) {
  for (const bool can : {true, false}) {
    h.fake.push.settingsPage = can;
    // Both rounds share one fixture. open() sets INI to 1, so the second round keeps the open
    // screen.
    if (app.INI == 0) open();
    // The counter runs on over both rounds, so the difference is checked and not the total.
    const int before = h.fake.push.settingsOpened;
    h.tap(row(4));
    EXPECT_EQ(h.fake.push.settingsOpened - before, can ? 1 : 0) << "can open: " << can;
    EXPECT_TRUE(h.fake.dialogs.shown.empty());
  }
}

// Row 4 tells the notification permission in the app's language and acts on it: asks while not
// asked, opens the device's settings when refused; a change made there shows at once.
TEST_F(SettingsTest, RowFourShowsWhetherNotificationsAreOffAndLeadsToTurningThemOn) {
  using platform::PushAuthorisation;
  const struct {
    const char* name;
    PushAuthorisation status;
    bool settingsPage;
    int lang;
    const char* line;
    int prompts;
    int opened;
  } cases[] = {
      {"refused", PushAuthorisation::Denied, true, 0, "Off. Tap to turn on in device settings", 0, 1},
      {"refused, Thai", PushAuthorisation::Denied, true, 1, "ปิดอยู่ แตะเพื่อเปิดในการตั้งค่าเครื่อง", 0, 1},
      {"refused, no settings page", PushAuthorisation::Denied, false, 0, "Off. Turn on in device settings", 0, 0},
      {"not asked", PushAuthorisation::NotDetermined, true, 1, "แตะเพื่ออนุญาตการแจ้งเตือน", 1, 0},
      {"allowed", PushAuthorisation::Authorised, true, 0, "On. Turn off in device settings", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.fake.push.settingsPage = c.settingsPage;
    if (app.INI == 0) open();
    // Set after open() and before SETTINGINI, so the entry below has to read the new status.
    h.fake.push.status = c.status;
    app.LANG = c.lang;
    app.tmpnowM = -1;
    h.ops().call("SETTINGINI");
    // The shown face is looked up at each call because the language decides which one it is. With
    // no face shown the result is an empty text, and the comparison fails instead of crashing.
    auto line = [&] {
      const ui::Node* face = h.at("setting/inside/bg").shownFace();
      return face ? std::get<ui::Text>(face->content[h.kelo->settings.parts().notificationsLine]).text : "";
    };
    EXPECT_EQ(line(), c.line);
    // Baselines for this case. For "not asked" the tap adds one prompt and opens no page; for
    // "refused" it is the other way round.
    const int prompts = h.fake.push.prompts, opened = h.fake.push.settingsOpened;
    h.tap(row(4));
    EXPECT_EQ(h.fake.push.prompts - prompts, c.prompts);
    EXPECT_EQ(h.fake.push.settingsOpened - opened, c.opened);
    // Any status but allowed can still change to allowed, whether through the prompt or in the
    // device's settings.
    if (c.status != PushAuthorisation::Authorised) {
      const int registrations = h.fake.push.registrations;
      h.fake.push.answer(PushAuthorisation::Authorised);
      h.deliver();
      // SETTINGINI is not called again: the answer alone must redraw the line, in the current
      // language.
      EXPECT_EQ(line(), app.LANG == 1 ? "เปิดอยู่ ปิดได้ในการตั้งค่าเครื่อง" : "On. Turn off in device settings");
      // The new permission must register the device exactly once.
      EXPECT_EQ(h.fake.push.registrations - registrations, 1);
    }
  }
}

TEST_F(SettingsTest, OtherRowsOnlyScroll) {
  open();
  // Rows 3 and 4 are left out because they act on a tap and have their own tests.
  for (int k : {1, 2, 5, 6, 7}) h.tap(row(k));
  EXPECT_TRUE(h.fake.biometrics.reasons.empty());
  EXPECT_TRUE(h.fake.dialogs.shown.empty());
  EXPECT_EQ(h.fake.push.settingsOpened, 0);
  EXPECT_EQ(h.fake.http.requests.size(), requestsBefore);
}

TEST_F(SettingsTest, PullingDownShowsNoSpinnerSendsNothingAndSpringsBack) {
  open();
  // A pull of a third of the screen's height, well beyond a tap.
  h.drag("setting/inside/b1", 0, app.H / 3, 10);
  // Still -1 after the pull: the refresh amount is not used on this screen.
  EXPECT_EQ(h.overlays().ReloadTmpAmount, -1);
  EXPECT_EQ(h.fake.http.requests.size(), requestsBefore);
  h.frames(60);
  EXPECT_NEAR(h.at("setting").y, h.layout().restLine(), 0.5f);
}

TEST_F(SettingsTest, LeavingSlidesThePanelDownAndHidesIt) {
  open();
  h.ops().call("SETTINGout");
  // The panel is hidden at the end of its slide, so visible is read after these frames.
  h.frames(60);
  EXPECT_FALSE(h.at("setting").visible);
}

}  // namespace
}  // namespace kelo
