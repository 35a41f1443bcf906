// Password sign-in: the form, the digest, refused and accepted sign-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "account/login.h"
#include "account/login_form.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Drives the password sign-in form from typing to the server's reply. The fixture starts the app,
// opens the panel and lets its movement finish; tests then tap and type by node path, find the
// request in the fake HTTP log and answer it by index. What follows shows in the form's nodes, the
// shell state, the fake files and the later requests. The tests outside the fixture build their
// own harness, because they need another language, other screen sizes or scripted replies.
std::string lastHaptic(const test::Harness& h) { return h.fake.haptics.log.empty() ? "" : h.fake.haptics.log.back(); }

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.start();
    // Records the call, so a test can tell that the profile pictures were asked for.
    h.ops().add("PROFILELOAD", [this] { calls.push_back("PROFILELOAD"); });
    h.kelo->login.UserLogin();
    // Lets the opening movement end, so that taps land on the form where it rests.
    h.frames(60);
  }

  LoginForm& form() { return h.kelo->login.form; }
  std::string user() { return form().txtu.field()->text; }
  std::string pwd() { return form().txtp.field()->text; }

  // Leaves the focus in the password field, which the tests that press Enter next depend on.
  void fill(const std::string& u, const std::string& p) {
    h.tap("account/LoginForm/txtu");
    h.type(u);
    h.tap("account/LoginForm/txtp");
    h.type(p);
  }

  // Index of the only mode 1001 request sent so far.
  std::optional<std::size_t> signInRequest() {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < h.fake.http.requests.size(); ++i) {
      if (h.fake.http.requests[i].field("mode") == "1001") {
        EXPECT_FALSE(found) << "more than one sign-in sent";
        found = i;
      }
    }
    return found;
  }

  test::Harness h;
  // Refers into `h`, which must stay declared above it so that it is constructed first.
  AppState& app = h.state();
  std::vector<std::string> calls;
};

TEST(LoginDigest, LowerCaseWithTheFirstAtSignRemoved) {
  struct Case {
    const char* pwd;
    const char* input;
  } cases[] = {
      {"PassWord@Home@2", "passwordhome@2"},
      {"@@A", "@a"},
      {"plain", "plain"},
      {"", ""},
      {"NoAt123", "noat123"},
      {"รหัส@ผ่าน", "รหัสผ่าน"},
  };
  // Only the first at sign goes: "PassWord@Home@2" becomes "passwordhome@2" and "@@A" becomes
  // "@a". Thai letters pass through unchanged, and an empty password stays empty.
  for (const Case& c : cases) EXPECT_EQ(Login::digestInput(c.pwd), c.input) << c.pwd;
}

TEST_F(LoginTest, OpeningShowsAnEmptyFormWithPlaceholders) {
  EXPECT_EQ(app.accounton, 1);
  EXPECT_TRUE(h.at("account").visible);
  // The open panel rests at half the screen height.
  EXPECT_FLOAT_EQ(h.at("account").y, app.H / 2);
  EXPECT_TRUE(h.at("account/LoginForm/phu").visible);
  EXPECT_TRUE(h.at("account/LoginForm/php").visible);
  EXPECT_FALSE(h.at("account/LoginForm/warn").visible);
  EXPECT_FALSE(h.at("account/LoginForm/loading").visible);
  // The buttons are fully transparent at rest and still take taps; a press on b2 raises its alpha
  // to 0.2.
  EXPECT_FLOAT_EQ(h.at("account/LoginForm/b1").alpha, 0);
  EXPECT_FLOAT_EQ(h.at("account/LoginForm/b2").alpha, 0);
  EXPECT_TRUE(form().txtp.field()->masked);
  // Face 1 is the English form; a Thai device gets face 2.
  EXPECT_EQ(h.at("account/LoginForm").face(), 1);
}

TEST_F(LoginTest, PasswordWithCapitalsAndTwoAtSignsIsSentAsDigest) {
  fill("Somchai.K", "My@Secret@Pass");
  h.tap("account/LoginForm/b1");
  const auto index = signInRequest();
  ASSERT_TRUE(index);
  const test::HttpRequest& r = h.fake.http.requests[*index];
  EXPECT_EQ(r.endpoint(), "App_Core.php");
  // md5("mysecret@pass") in the server's lower-case hex; the username keeps its case.
  EXPECT_EQ(r.field("val"), "Somchai.K|0ef1f1c83a59b746cfc228bf4f759748");
  EXPECT_EQ(r.field("UID"), app.UID);
  EXPECT_EQ(r.field("uid"), app.UID);
  EXPECT_EQ(r.field("VER"), "1.0.0");
  for (const char* f : {"Dname", "Dbrand", "Dmanu", "Dtype", "Dmodel", "Dsku", "Dcountry", "Dlang"}) {
    bool present = false;
    // Looks only for the field's name, so a device fact sent with an empty value still counts as
    // present.
    for (const auto& kv : r.fields) present |= kv.first == f;
    EXPECT_TRUE(present) << f;
  }
  EXPECT_EQ(r.field("Dbrand"), app.Dbrand);
  // The request has no reply yet, so the busy mark must still be showing.
  EXPECT_TRUE(h.at("account/LoginForm/loading").visible);
}

TEST_F(LoginTest, ButtonOneAndEnterDoNothingWithAnEmptyField) {
  struct Case {
    const char* user;
    const char* pwd;
  } cases[] = {{"", ""}, {"somchai", ""}, {"", "secret"}};
  for (const Case& c : cases) {
    for (bool byEnter : {false, true}) {
      // Reopening has to empty both fields. Otherwise the third case, with no username, would find
      // "somchai" left from the second and send a sign-in.
      h.kelo->login.UserLogin();
      h.frames(60);
      // With no username the field is not even focused, so it stays as the form opened it.
      if (*c.user) {
        h.tap("account/LoginForm/txtu");
        h.type(c.user);
      }
      h.tap("account/LoginForm/txtp");
      h.type(c.pwd);
      if (byEnter) {
        h.key(ui::Key::Enter);
      } else {
        h.tap("account/LoginForm/b1");
      }
      // The log is not cleared between rounds, so a request sent in an earlier round would show
      // here too.
      EXPECT_TRUE(h.fake.http.withMode(1001).empty()) << c.user << "/" << c.pwd << " enter " << byEnter;
      EXPECT_FALSE(h.at("account/LoginForm/loading").visible);
    }
  }
}

TEST_F(LoginTest, EnterSignsInWithAnImpact) {
  fill("somchai", "secret");
  // Drops the feedback from tapping the fields, so the log holds just what Enter causes.
  h.fake.haptics.log.clear();
  h.key(ui::Key::Enter);
  EXPECT_EQ(h.fake.haptics.log, std::vector<std::string>{"impact"});
  EXPECT_TRUE(signInRequest());
  EXPECT_TRUE(h.at("account/LoginForm/loading").visible);
}

TEST_F(LoginTest, RefusedSignInKeepsUsernameAndWarnsUntilAFieldIsFocused) {
  for (const char* refocus : {"account/LoginForm/txtu", "account/LoginForm/txtp"}) {
    h.kelo->login.UserLogin();
    h.frames(60);
    // Without this the second round would also find the first round's sign-in and report two.
    h.fake.http.requests.clear();
    fill("Somchai.K", "wrong");
    h.tap("account/LoginForm/b1");
    const auto index = signInRequest();
    ASSERT_TRUE(index);
    // A `ret` of -1 is a refusal. The username stays for another try, while the password is
    // emptied and its placeholder comes back.
    h.fake.http.reply(*index, "ret=-1");
    EXPECT_EQ(user(), "Somchai.K");
    EXPECT_EQ(pwd(), "");
    EXPECT_TRUE(h.at("account/LoginForm/warn").visible);
    EXPECT_TRUE(h.at("account/LoginForm/php").visible);
    EXPECT_FALSE(h.at("account/LoginForm/loading").visible);
    EXPECT_EQ(app.accounton, 1);
    // Gives a closing movement time to show itself; the panel must still be there afterwards.
    h.frames(60);
    EXPECT_TRUE(h.at("account").visible);
    // Focusing either field hides the warning.
    h.stage.focus(nullptr);
    h.tap(refocus);
    EXPECT_FALSE(h.at("account/LoginForm/warn").visible) << refocus;
  }
}

TEST_F(LoginTest, PlaceholdersHideOnFocusAndReturnForEmptyFields) {
  h.tap("account/LoginForm/txtu");
  EXPECT_FALSE(h.at("account/LoginForm/phu").visible);
  EXPECT_EQ(lastHaptic(h), "selection");
  h.type("somchai");
  // Moving the focus to the password leaves the username, whose placeholder stays hidden because
  // the field holds text.
  h.tap("account/LoginForm/txtp");
  EXPECT_FALSE(h.at("account/LoginForm/php").visible);
  EXPECT_FALSE(h.at("account/LoginForm/phu").visible);  // the username holds text
  h.press(1, 1);                                        // a press elsewhere takes the focus away
  h.release();
  EXPECT_TRUE(h.at("account/LoginForm/php").visible);
  EXPECT_FALSE(h.at("account/LoginForm/phu").visible);
}

TEST_F(LoginTest, PressingAFocusedFieldStillGivesItsFeedbackOnce) {
  h.tap("account/LoginForm/txtu");
  h.fake.haptics.log.clear();
  h.tap("account/LoginForm/txtu");
  // The second tap changes no focus, so the feedback has to come from the press, and exactly once.
  EXPECT_EQ(h.fake.haptics.count("selection"), 1);
}

TEST_F(LoginTest, EyeShowsThePasswordOnlyWhilePressed) {
  fill("somchai", "secret");
  h.press("account/LoginForm/eye");
  EXPECT_FALSE(form().txtp.field()->masked);
  EXPECT_EQ(h.at("account/LoginForm/eye").face(), 2);
  EXPECT_EQ(lastHaptic(h), "selection");
  // The finger leaves the eye and lifts at (10, 10), away from it. The password must be masked
  // again all the same, with its text intact.
  h.move(10, 10);
  h.release(10, 10);
  EXPECT_TRUE(form().txtp.field()->masked);
  EXPECT_EQ(h.at("account/LoginForm/eye").face(), 1);
  EXPECT_EQ(lastHaptic(h), "impact");
  EXPECT_EQ(pwd(), "secret");
}

TEST_F(LoginTest, CancelClosesThePanelAndStopsTheEnterKey) {
  fill("somchai", "secret");
  h.press("account/LoginForm/b2");
  EXPECT_FLOAT_EQ(h.at("account/LoginForm/b2").alpha, 0.2f);
  h.release();
  EXPECT_FLOAT_EQ(h.at("account/LoginForm/b2").alpha, 0);
  // The state changes as soon as the finger lifts; the panel itself needs frames to slide below
  // the screen and hide.
  EXPECT_EQ(app.accounton, 0);
  h.frames(30);
  EXPECT_FALSE(h.at("account").visible);
  EXPECT_GT(h.at("account").y, app.H);
  // The password field is focused by hand with the panel closed, so that Enter would have a field
  // to act on if it were still connected.
  h.stage.focus(&form().txtp);
  h.key(ui::Key::Enter);
  EXPECT_TRUE(h.fake.http.withMode(1001).empty());
  EXPECT_EQ(h.stage.focused(), &form().txtp);  // refocused by hand only
}

TEST_F(LoginTest, ClosingThePanelTakesTheKeyboardAway) {
  h.tap("account/LoginForm/txtu");
  ASSERT_EQ(h.stage.focused(), &form().txtu);
  h.kelo->login.AccountOff();
  EXPECT_EQ(h.stage.focused(), nullptr);
  // With no field focused the typed text must go nowhere, and the username stays empty.
  h.type("lost");
  EXPECT_EQ(user(), "");
}

TEST_F(LoginTest, AcceptedSignInClosesThePanelAndRefetchesTheConfiguration) {
  // The cached dashboard and the two pictures are put there so that their removal can be seen.
  h.fake.files.write("KELO/Caches/dash.cache", "old→");
  h.fake.files.write("KELO/CachesImg/Profile/pf.img", test::FakeImageCodec::pngBytes(4, 4));
  h.fake.files.write("KELO/CachesImg/Profile/pb.img", test::FakeImageCodec::pngBytes(4, 4));
  app.USERN = "";
  // Starts on screen 4, so that the move to screen 1 after signing in is a visible change.
  app.nowM = 4;
  app.tmpnowM = 4;
  fill("Somchai.K", "secret");
  h.tap("account/LoginForm/b1");
  // Counted before the reply, so the requests that the reply causes begin at this index.
  const std::size_t sent = h.fake.http.requests.size();
  const auto index = signInRequest();
  ASSERT_TRUE(index);
  // The values are percent-encoded: "Class%205%2F2" has to arrive as "Class 5/2".
  h.fake.http.reply(*index, "ret=17&disname=Somchai%20K.&dismsg=Class%205%2F2");
  EXPECT_EQ(pwd(), "");
  EXPECT_EQ(app.accounton, 0);
  EXPECT_EQ(app.DISPLAYNAME, "Somchai K.");
  EXPECT_EQ(app.DISPLAYMSG, "Class 5/2");
  EXPECT_EQ(app.nowM, 1);
  EXPECT_EQ(app.tmpnowM, -1);
  // The dashboard's cache goes at once, unlike the pictures, which wait for the timer.
  EXPECT_FALSE(h.fake.files.exists("KELO/Caches/dash.cache"));

  // The push token goes first, with the identity as it was; then the configuration.
  ASSERT_GE(h.fake.http.requests.size(), sent + 2);
  const test::HttpRequest& token = h.fake.http.requests[sent];
  EXPECT_EQ(token.endpoint(), "APP_Reg.php");
  EXPECT_EQ(token.field("usern"), "");
  const test::HttpRequest& config = h.fake.http.requests[sent + 1];
  EXPECT_EQ(config.endpoint(), "App_Core.php");
  EXPECT_EQ(config.field("mode"), "0");

  // The profile pictures show their busy marks, and 3000 ms later are fetched afresh.
  EXPECT_EQ(calls, std::vector<std::string>{"PROFILELOAD"});
  // The two steps pin the delay: after 2999 ms the picture is still there, and one more
  // millisecond removes it.
  h.advance(2999);
  EXPECT_TRUE(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"));
  h.advance(1);
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/pf.img"));
  EXPECT_FALSE(h.fake.files.exists("KELO/CachesImg/Profile/pb.img"));
  // Advancing the clock draws no frames, so the panel needs these to finish closing.
  h.frames(30);
  EXPECT_FALSE(h.at("account").visible);

  // Enter no longer signs in.
  h.stage.focus(&form().txtp);
  // The accepted reply emptied the password, so text is typed again; an empty field alone would
  // keep Enter from sending.
  h.type("x");
  h.key(ui::Key::Enter);
  // The one request is the sign-in from the button.
  EXPECT_EQ(h.fake.http.withMode(1001).size(), 1u);
}

TEST_F(LoginTest, LateReplyAfterCancelIsStillHandled) {
  fill("somchai", "secret");
  h.tap("account/LoginForm/b1");
  const auto index = signInRequest();
  ASSERT_TRUE(index);
  h.tap("account/LoginForm/b2");
  EXPECT_EQ(app.accounton, 0);
  // Closing the panel does not drop the request: its reply still sets the display name.
  h.fake.http.reply(*index, "ret=3&disname=Late&dismsg=");
  EXPECT_EQ(app.DISPLAYNAME, "Late");
  EXPECT_FALSE(h.fake.http.withMode(0).empty());
}

TEST(LoginLanguage, ThaiDeviceShowsTheThaiForm) {
  test::DeviceProfile thai;
  thai.language = "th";
  test::Harness h(thai);
  h.start();
  h.kelo->login.UserLogin();
  // The form, both placeholders and the warning each have to switch to face 2.
  for (const char* n : {"LoginForm", "LoginForm/phu", "LoginForm/php", "LoginForm/warn"}) {
    EXPECT_EQ(h.at(std::string("account/") + n).face(), 2) << n;
  }
  EXPECT_EQ(h.at("account/LoginForm/phu").shownFace()->textContent(), "กรอกชื่อผู้ใช้");
}

// What is typed and the placeholders are body text, at body size on every screen, in both languages.
TEST(LoginFit, FieldsAndPlaceholdersReadAtBodySizeOnEveryScreen) {
  for (const test::DeviceProfile& s : test::fiveScreens()) {
    for (const char* language : {"en", "th"}) {
      SCOPED_TRACE(testing::Message() << s.brand << " " << s.width << "x" << s.height << " " << language);
      test::DeviceProfile profile = s;
      profile.language = language;
      // Each of the five screens is built in both languages, which makes ten separate apps.
      test::Harness h(profile);
      h.start();
      h.kelo->login.UserLogin();
      h.frames(60);
      const float pointPx = h.layout().pointPx();
      auto expectBody = [&](const ui::Node& n, const ui::Text& run) {
        // Turns the text's own size into points as seen on the stage. A run of size 32 scaled by
        // 1.5, with 3 pixels to the point, gives 32 * 1.5 / 3 = 16.
        const float points = run.size * std::abs(n.stageTransform().a) / pointPx;
        EXPECT_TRUE(run.body) << n.name;
        // Body size means 15 to 17 points, with 0.05 allowed for rounding.
        EXPECT_GE(points, 15 - 0.05f) << n.name;
        EXPECT_LE(points, 17 + 0.05f) << n.name;
      };
      for (const char* field : {"txtu", "txtp"}) {
        const ui::Node& n = h.at(std::string("account/LoginForm/") + field);
        expectBody(n, n.field()->style);
      }
      for (const char* holder : {"phu", "php"}) {
        const ui::Node& n = h.at(std::string("account/LoginForm/") + holder);
        // Expects the placeholder's text to be the first thing in its shown face; a drawable of
        // another type there would throw.
        expectBody(n, std::get<ui::Text>(n.shownFace()->content.front()));
      }
    }
  }
}

// A device that skipped the sign-in uses the main screens and signs in from the drop-down menu.
TEST(LoginFromMenu, ClosesTheMenuHidesEveryScreenAndOpensTheDashboard) {
  test::Harness h;
  AppState& app = h.state();
  int configs = 0;
  h.fake.http.responder = [&](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    // Answers the first configuration request only. The count goes from 0 to 1 on that one, so the
    // next falls through to the empty result and stays open for the test to answer.
    if (r.endpoint() == "App_Core.php" && r.field("mode") == "0" && configs++ == 0) {
      return platform::HttpResult{200, "mlist=1%C2%A62&usern=&fbid=&lineuid=&displayname=&displaymsg=", ""};
    }
    if (r.field("mode") == "1001") return platform::HttpResult{200, "ret=5&disname=Somchai&dismsg=", ""};
    if (r.endpoint() == "App_Core.php" && r.field("mode") == "1")
      return platform::HttpResult{200, "dash=&dashvar=", ""};
    return std::nullopt;
  };
  h.ops().add("PROFILELOAD", [] {});
  h.start();
  // Lets timers and frames finish the start-up; the assertions below make sure the sign-in begins
  // from the dashboard.
  h.run(2000);
  ASSERT_EQ(app.INI, 1);
  ASSERT_FALSE(h.at("firstscreen").visible);
  ASSERT_TRUE(h.at("dash").visible);
  h.menu().PFtoggle();
  h.frames(60);
  ASSERT_EQ(h.menu().PFon, 1);

  h.kelo->login.UserLogin();
  h.frames(60);
  h.tap("account/LoginForm/txtu");
  h.type("somchai");
  h.tap("account/LoginForm/txtp");
  h.type("secret");
  h.tap("account/LoginForm/b1");
  // The sign-in has been answered by now, but the new configuration has not. In this gap the menu
  // must be closed and every listed screen hidden.
  h.frames(60);
  EXPECT_EQ(h.menu().PFon, 0);
  for (const char* s : {"dash", "card", "time", "habit", "classroom", "profile", "setting"}) {
    EXPECT_FALSE(h.at(s).visible) << s;
  }
  // The configuration reply opens the dashboard.
  std::optional<std::size_t> reconfig;
  for (std::size_t i = 0; i < h.fake.http.requests.size(); ++i) {
    // The start-up request is already marked as answered, so this picks the one sent after the
    // sign-in.
    if (h.fake.http.requests[i].field("mode") == "0" && !h.fake.http.requests[i].answered) reconfig = i;
  }
  ASSERT_TRUE(reconfig);
  h.fake.http.reply(*reconfig, "mlist=1%C2%A62&usern=somchai&fbid=&lineuid=&displayname=Somchai&displaymsg=");
  // Gives the reply the time and frames it needs to bring the dashboard back.
  h.run(2000);
  EXPECT_EQ(app.USERN, "somchai");
  EXPECT_EQ(app.nowM, 1);
  EXPECT_TRUE(h.at("dash").visible);
  EXPECT_FALSE(h.at("firstscreen").visible);
}

}  // namespace
}  // namespace kelo
