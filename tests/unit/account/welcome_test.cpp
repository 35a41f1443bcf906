// Welcome pages: entry, swipes between the pages, the sign-in buttons and the skip warning.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/welcome.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "support/harness.h"

namespace kelo {
namespace {

// Gives an empty string while nothing has been logged, because back() on an empty log is
// undefined; the comparison in the test then simply fails.
std::string lastHaptic(const test::Harness& h) { return h.fake.haptics.log.empty() ? "" : h.fake.haptics.log.back(); }

// Resting x of the six texts on the shown page. A page left by a forward swipe stands one screen
// width further left, at kTextRest - W, while pages waiting on the right stand at plain multiples
// of W without this offset.
constexpr float kTextRest = -478;

// Starts the app as a device without account: the configuration answers `reply`, the logo
// moves up and the pages come in.
void toWelcome(test::Harness& h, std::string reply = "mlist=-1") {
  // The permission and the responder are both set before start(), so that whatever start() asks
  // for already finds them.
  h.fake.permissions.current = platform::PermissionStatus::Granted;
  // The reply is captured by value because the responder stays in the harness after this function
  // has returned. Only App_Core.php with mode 0 gets it; other requests yield nullopt.
  h.fake.http.responder = [reply](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
    if (r.endpoint() == "App_Core.php" && r.field("mode") == "0") return platform::HttpResult{200, reply, ""};
    return std::nullopt;
  };
  h.start();
  // Long enough for the whole entry to finish, so tests can expect page 1, the dots and the button
  // list at rest straight away.
  h.frames(320);
}

// Fixture whose tests begin on page 1 with the entry already played. Page, text and dot numbers
// count from 1, as in the node paths: three pages with six texts and one picture each, and one dot
// per page.
class WelcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toWelcome(h);
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on from a
    // start that never reached page 1.
    ASSERT_EQ(app.FirstSc, 1);
  }

  ui::Node& text(int page, int i) {
    return h.at("firstscreen/pages/page" + std::to_string(page) + "/t" + std::to_string(i));
  }
  ui::Node& pic(int page) { return h.at("firstscreen/pages/page" + std::to_string(page) + "/pic"); }
  // Asks the tweener rather than comparing positions, so a test can tell the exact frame on which
  // a move ends.
  bool moving(const ui::Node& n) { return h.stage.tweener().isTweening(n); }
  ui::Node& dot(int d) { return h.at("firstscreen/pages/dot" + std::to_string(d)); }

  // Drags and then lets everything settle. The longest move after a swipe, the incoming picture,
  // takes 100 frames, so 120 leave nothing moving.
  void swipe(float dx) {
    h.drag("firstscreen/pages/area", dx, 0);
    h.frames(120);
  }

  // The page shown: its texts and picture at rest and opaque, the others transparent.
  void expectPage(int page) {
    EXPECT_EQ(app.FirstSc, page);
    for (int p = 1; p <= 3; ++p) {
      for (int i = 1; i <= 6; ++i) {
        EXPECT_FLOAT_EQ(text(p, i).alpha, p == page ? 1 : 0) << "page " << p << " text " << i;
        // Only the shown page has a fixed place to compare. Hidden pages may stand at -W, 2 W or 3
        // W depending on the swipes before, so for them transparency is the whole check.
        if (p == page) {
          EXPECT_FLOAT_EQ(text(p, i).x, kTextRest);
        }
      }
      EXPECT_FLOAT_EQ(pic(p).alpha, p == page ? 1 : 0);
      if (p == page) {
        EXPECT_FLOAT_EQ(pic(p).x, 0);
      }
      EXPECT_EQ(dot(p).face(), p == page ? 2 : 1);
    }
  }

  test::Harness h;
  // Refers into h, so h must stay declared above it: members are initialised in the order of
  // declaration.
  AppState& app = h.state();
};

TEST_F(WelcomeTest, EntryBringsInPageOneDotsAndButtonList) {
  expectPage(1);
  EXPECT_TRUE(h.at("firstscreen/pages").visible);
  EXPECT_FLOAT_EQ(h.at("firstscreen/pages/l").alpha, 1);
  for (int d = 1; d <= 3; ++d) EXPECT_FLOAT_EQ(dot(d).alpha, 1);
  // Before any swipe, pages 2 and 3 both wait at 3 W, texts and pictures alike. After page 3 has
  // been shown and left again it waits at 2 W instead, as PagesLeaveToTheLeftAndWaitToTheRight
  // checks.
  for (int p = 2; p <= 3; ++p) {
    EXPECT_FLOAT_EQ(text(p, 1).x, 3 * app.W);
    EXPECT_FLOAT_EQ(pic(p).x, 3 * app.W);
  }
  ui::Node& list = h.at("firstscreen/btnlist");
  EXPECT_TRUE(list.visible);
  EXPECT_FLOAT_EQ(list.alpha, 1);
  EXPECT_FLOAT_EQ(list.x, app.W / 2);
  // The list rests a twentieth of the height above the bottom edge: with H = 1000, y = 950. It
  // rises to there from H + H / 2, here 1500, below the screen.
  EXPECT_FLOAT_EQ(list.y, app.H - app.H / 20);
}

TEST_F(WelcomeTest, EntryDelaysAndDurations) {
  // SetUp has already played the entry to its end, so it is started again here and the frames
  // below count from this call.
  h.kelo->welcome.Welcome();
  EXPECT_FLOAT_EQ(h.at("firstscreen/btnlist").y, app.H + app.H / 2);
  EXPECT_FLOAT_EQ(h.at("firstscreen/btnlist").alpha, 0);
  // Delay in frames for t1 to t6, in that order; index i belongs to text i + 1.
  const int delays[] = {10, 20, 30, 10, 30, 40};
  int done = 0;
  for (int frame : {10, 20, 30, 40}) {
    // The list holds frame numbers since Welcome(), while frames() advances by a count, so only
    // the difference to the last stop is run.
    h.frames(frame - done);
    done = frame;
    for (int i = 0; i < 6; ++i) {
      // A text does not move before its delay has passed.
      const bool started = text(1, i + 1).alpha > 0;
      // The comparison is strict: a text is still transparent on the frame equal to its delay. At
      // frame 20, t1 and t4 (delay 10) have begun and t2 (delay 20) has not.
      EXPECT_EQ(started, delays[i] < frame) << "text " << i + 1 << " at " << frame;
    }
  }
  h.frames(50);  // frame 90: dots and button list still waiting
  EXPECT_FLOAT_EQ(dot(1).alpha, 0);
  EXPECT_FLOAT_EQ(h.at("firstscreen/btnlist").alpha, 0);
  EXPECT_LT(pic(1).alpha, 1);  // the picture is still fading in
  h.frames(10);                // frame 100: the picture is at rest, texts with a delay still move
  EXPECT_FLOAT_EQ(pic(1).x, 0);
  EXPECT_FLOAT_EQ(pic(1).alpha, 1);
  EXPECT_NE(text(1, 6).x, kTextRest);
  EXPECT_GT(dot(1).alpha, 0);
  h.frames(40);  // frame 140: the last text (delay 40) has arrived
  EXPECT_FLOAT_EQ(text(1, 6).x, kTextRest);
}

TEST_F(WelcomeTest, SwipesForwardAndBackStayWithinThePages) {
  struct Step {
    float dx;
    int page;
  };
  // The third and sixth swipes push past an end and must leave the page as it is. The swipe after
  // each of them has to work at once, which shows that a refused swipe leaves no offset behind.
  const Step steps[] = {{-300, 2}, {-300, 3}, {-300, 3}, {300, 2}, {300, 1}, {300, 1}, {-300, 2}, {300, 1}};
  for (const Step& s : steps) {
    swipe(s.dx);
    SCOPED_TRACE(testing::Message() << "swipe " << s.dx << " to page " << s.page);
    expectPage(s.page);
  }
}

TEST_F(WelcomeTest, PagesLeaveToTheLeftAndWaitToTheRight) {
  swipe(-300);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(text(1, i).x, kTextRest - app.W);
  EXPECT_FLOAT_EQ(pic(1).x, -app.W);
  swipe(-300);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(text(2, i).x, kTextRest - app.W);
  swipe(300);
  // Going back sends page 3 to the right again, to 2 W and not to its entry place of 3 W.
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(text(3, i).x, 2 * app.W);
  EXPECT_FLOAT_EQ(pic(3).x, 2 * app.W);
}

TEST_F(WelcomeTest, SwipeDurationsPerText) {
  // Forward from page 1: page 1 leaves to the left, page 2 comes in.
  h.drag("firstscreen/pages/area", -300, 0);
  // Frames each text keeps moving, index i for text i + 1. The drag above is made without swipe(),
  // whose 120 settling frames would hide these ends.
  const int leftFrames[] = {60, 55, 50, 60, 55, 50};
  const int inFrames[] = {60, 65, 70, 65, 70, 75};
  for (int frame = 1; frame <= 100; ++frame) {
    h.frames(1);
    for (int i = 0; i < 6; ++i) {
      // A duration of 60 means still moving after 59 frames and at rest after 60, hence the strict
      // comparison.
      EXPECT_EQ(moving(text(1, i + 1)), frame < leftFrames[i]) << "page 1 text " << i + 1 << " at frame " << frame;
      EXPECT_EQ(moving(text(2, i + 1)), frame < inFrames[i]) << "page 2 text " << i + 1 << " at frame " << frame;
    }
    EXPECT_EQ(moving(pic(1)), frame < 60) << frame;
    EXPECT_EQ(moving(pic(2)), frame < 100) << frame;
  }
  // The tweens must have ended by arriving: a cancelled tween would also count as not moving, so
  // the final places are checked too.
  EXPECT_FLOAT_EQ(text(1, 1).x, kTextRest - app.W);
  EXPECT_FLOAT_EQ(text(2, 6).x, kTextRest);
  EXPECT_FLOAT_EQ(pic(1).x, -app.W);
  EXPECT_FLOAT_EQ(pic(2).x, 0);
}

TEST_F(WelcomeTest, MovesCarryThePagesByAFifthOfTheTravel) {
  const ui::Point p = h.centre("firstscreen/pages/area");
  h.press(p.x, p.y);
  const float before1 = text(1, 1).x, before2 = text(2, 1).x, before3 = text(3, 1).x;
  h.move(p.x - 100, p.y);
  h.frames(10);
  // A fifth of the 100 pixels travelled: 100 / 5 = 20.
  EXPECT_FLOAT_EQ(text(1, 1).x, before1 - 20);
  EXPECT_FLOAT_EQ(text(2, 1).x, before2 - 20);
  EXPECT_FLOAT_EQ(text(3, 1).x, before3);  // page 3 follows only from page 2 on
  EXPECT_FLOAT_EQ(text(1, 1).alpha, 1);
  // Back to the right of the rest: page 1 fades as its picture passes x = 0.
  h.move(p.x + 100, p.y);
  h.frames(10);
  EXPECT_FLOAT_EQ(pic(1).x, 0);
  // Each move adds a fifth of the distance from the press point, not from the previous move. The
  // same point sent three times therefore carries the picture on: -20 + 20 = 0, then 20, then 40.
  h.move(p.x + 100, p.y);
  h.frames(10);
  EXPECT_FLOAT_EQ(pic(1).x, 20);
  h.move(p.x + 100, p.y);
  h.frames(10);
  EXPECT_FLOAT_EQ(pic(1).x, 40);
  // The 20 is where the picture stood before this last move, although it now stands at 40. With W
  // = 1000 the alpha would be 1 - 0.02 x 5 = 0.9.
  EXPECT_NEAR(text(1, 1).alpha, 1 - (20 / app.W) * 5, 1e-4);
  h.release();
}

TEST_F(WelcomeTest, DragShorterThanClickLimitChangesNothing) {
  // Page 2 has a neighbour on both sides, so a short drag in either direction would show if it
  // turned the page. On page 1 a drag to the right changes nothing anyway.
  swipe(-300);
  const float small = app.CLICKLIMIT * 0.9f;
  for (float dx : {small, -small}) {
    h.drag("firstscreen/pages/area", dx, 0, 8);
    h.frames(120);
    expectPage(2);
  }
}

class SignInButtonTest : public WelcomeTest {
 protected:
  void SetUp() override {
    // The override replaces the base SetUp, so it has to be called here to start the app before
    // the operations are added.
    WelcomeTest::SetUp();
    h.ops().add("LineLogin", [this] { calls.push_back("LineLogin"); });
    h.ops().add("FacebookLogin", [this] { calls.push_back("FacebookLogin"); });
  }

  // Press the button, slide far away and release there.
  void pressAndReleaseElsewhere(const std::string& path) {
    h.press(path);
    // The buttons rest at alpha 0 and show only while held, at 0.2; the release has to bring them
    // back to 0.
    EXPECT_FLOAT_EQ(h.at(path).alpha, 0.2f);
    EXPECT_EQ(lastHaptic(h), "selection");
    // The finger leaves the button before lifting, so what follows shows that the press alone
    // decides which button acts.
    h.move(5, 5);
    h.release(5, 5);
    EXPECT_EQ(lastHaptic(h), "impact");
    EXPECT_FLOAT_EQ(h.at(path).alpha, 0);
  }

  std::vector<std::string> calls;
};

TEST_F(SignInButtonTest, EachButtonStartsItsSignInWhereverTheFingerLifts) {
  pressAndReleaseElsewhere("firstscreen/btnlist/b1");
  EXPECT_EQ(h.kelo->welcome.Welcomese, 1);
  EXPECT_EQ(app.accounton, 1);
  EXPECT_TRUE(h.at("account/LoginForm").visible);
  // A press goes to whatever lies on top at that place, so the form must be gone before the next
  // button is pressed.
  h.overlays().CoverAllOff();  // closes the panel with the cover
  h.frames(30);

  pressAndReleaseElsewhere("firstscreen/btnlist/b2");
  EXPECT_EQ(h.kelo->welcome.Welcomese, 2);
  pressAndReleaseElsewhere("firstscreen/btnlist/b3");
  EXPECT_EQ(h.kelo->welcome.Welcomese, 3);
  // The first button adds nothing to the list: it opens the login form inside the app instead of
  // running an operation.
  EXPECT_EQ(calls, (std::vector<std::string>{"LineLogin", "FacebookLogin"}));
}

TEST_F(SignInButtonTest, SkipAsksFirstAndCancelLeavesTheScreenAsItWas) {
  pressAndReleaseElsewhere("firstscreen/btnlist/b4");
  EXPECT_EQ(h.overlays().DIALOG_FUNC, "0→SKIPDO¦");
  auto* dialog = h.fake.dialogs.open();
  // Stops the test here if no dialog opened, since the lines below read through the pointer.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->kind, test::FakeDialogs::Shown::Kind::OptionAlert);
  EXPECT_EQ(dialog->title, "Warning! Your information will be not save");
  EXPECT_EQ(dialog->message,
            "Without linked social media account due to lost all information when delete app or move to new device");
  ASSERT_EQ(dialog->options.size(), 1u);
  EXPECT_EQ(dialog->options[0].label, "Confirm to Skip");
  EXPECT_EQ(dialog->options[0].style, platform::OptionStyle::Destructive);
  EXPECT_EQ(dialog->cancelLabel, "Cancel");

  // Counted while the dialog is open, so that any request caused by cancelling would raise the
  // number.
  const size_t sent = h.fake.http.requests.size();
  h.fake.dialogs.cancel();
  h.frames(60);
  EXPECT_EQ(h.fake.http.requests.size(), sent);
  expectPage(1);
  EXPECT_TRUE(h.at("firstscreen").visible);
  EXPECT_FLOAT_EQ(h.at("firstscreen/btnlist").alpha, 1);
  EXPECT_EQ(app.accounton, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(SignInButtonTest, ConfirmingTheSkipRegistersTheDevice) {
  pressAndReleaseElsewhere("firstscreen/btnlist/b4");
  // The number of requests so far is also the index of the next one: after 5 requests, the first
  // new one is requests[5]. The ASSERT_GT below keeps that index within the list.
  const size_t sent = h.fake.http.requests.size();
  // Options are chosen by numbers from 1, so this picks options[0], the confirmation.
  h.fake.dialogs.choose(1);
  ASSERT_GT(h.fake.http.requests.size(), sent);
  EXPECT_EQ(h.fake.http.requests[sent].endpoint(), "APP_Reg.php");
}

TEST_F(SignInButtonTest, AlternativePanelShowsOnlyWhenTheConfigurationAsks) {
  EXPECT_FALSE(h.at("firstscreen/btnlist/over").visible);
  // The configuration is answered during the start, and the fixture's app has already started
  // without apple=1, so a second app is needed.
  test::Harness asked;
  toWelcome(asked, "mlist=-1&apple=1");
  EXPECT_TRUE(asked.at("firstscreen/btnlist/over").visible);
}

TEST_F(SignInButtonTest, AlternativePanelCoversTheButtonsAndOpensThePasswordForm) {
  h.kelo->welcome.showAlternativePanel();
  EXPECT_TRUE(h.at("firstscreen/btnlist/over").visible);
  // The LINE button lies under the panel: a press there reaches no button.
  h.press("firstscreen/btnlist/b2");
  h.release();
  // Still the start value -1, so no button has taken the press.
  EXPECT_EQ(h.kelo->welcome.Welcomese, -1);
  EXPECT_TRUE(calls.empty());
  pressAndReleaseElsewhere("firstscreen/btnlist/over/b1");
  // The panel's button leaves the same value as the first button of the list and opens account
  // access in the same way.
  EXPECT_EQ(h.kelo->welcome.Welcomese, 1);
  EXPECT_EQ(app.accounton, 1);
}

// Uses no fixture and runs no frames after start(), so it sees the state before the entry has
// begun. The first dot already carries face 2 although all dots are still transparent.
TEST(WelcomeStart, StartStateHidesPagesAndListAndMarksTheFirstDot) {
  test::Harness h;
  h.start();
  EXPECT_EQ(h.state().FirstSc, 0);
  EXPECT_EQ(h.kelo->welcome.Welcomese, -1);
  EXPECT_FALSE(h.at("firstscreen/pages").visible);
  EXPECT_FALSE(h.at("firstscreen/btnlist").visible);
  EXPECT_FALSE(h.at("firstscreen/btnlist/over").visible);
  for (const char* b : {"b1", "b2", "b3", "b4", "over/b1"}) {
    EXPECT_FLOAT_EQ(h.at(std::string("firstscreen/btnlist/") + b).alpha, 0) << b;
  }
  for (int d = 1; d <= 3; ++d) {
    EXPECT_FLOAT_EQ(h.at("firstscreen/pages/dot" + std::to_string(d)).alpha, 0);
    EXPECT_EQ(h.at("firstscreen/pages/dot" + std::to_string(d)).face(), d == 1 ? 2 : 1);
  }
}

TEST(WelcomeLanguage, ThaiDeviceShowsThaiFaces) {
  test::DeviceProfile thai;
  // The language belongs to the device profile and must be set before the harness is built from
  // it.
  thai.language = "th";
  test::Harness h(thai);
  toWelcome(h);
  EXPECT_EQ(h.state().LANG, 1);
  EXPECT_EQ(h.at("firstscreen/pages/page2/t1").face(), 2);
  EXPECT_EQ(h.at("firstscreen/btnlist/labels").face(), 2);
  EXPECT_EQ(h.at("firstscreen/pages/page2/t1").shownFace()->textContent(), "สำหรับนักเรียน");
  // The skip warning speaks Thai too.
  h.tap("firstscreen/btnlist/b4");
  auto* dialog = h.fake.dialogs.open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->title, "คำเตือน! ข้อมูลต่างๆของท่านจะไม่ถูกบันทึก");
  ASSERT_EQ(dialog->options.size(), 1u);
  EXPECT_EQ(dialog->options[0].label, "ยืนยันข้ามขั้นตอนลงชื่อเช้าใช้");
  EXPECT_EQ(dialog->cancelLabel, "ยกเลิก");
  // The warning is closed before the panel is brought up, so the two do not overlap.
  h.fake.dialogs.cancel();
  h.kelo->welcome.showAlternativePanel();
  EXPECT_EQ(h.at("firstscreen/btnlist/over/labels").face(), 2);
}

TEST(WelcomeFit, PagesLieBetweenTheLogoAndTheButtonListOnEveryScreen) {
  for (const test::DeviceProfile& s : test::fiveScreens()) {
    SCOPED_TRACE(testing::Message() << s.brand << " " << s.width << "x" << s.height);
    test::Harness h(s);
    toWelcome(h);
    ASSERT_EQ(h.state().FirstSc, 1);
    // y grows downwards, so a part fits if its top is not above the logo's lower edge and its
    // bottom not below the list's upper edge. Both edges are read after the entry, when logo and
    // list have reached their places.
    const float top = h.at("firstscreen/logo").stageBounds().bottom();
    const float bottom = h.at("firstscreen/btnlist").stageBounds().y;
    std::vector<std::string> parts = {"page1/pic", "dot1", "dot3"};
    for (int i = 1; i <= 6; ++i) parts.push_back("page1/t" + std::to_string(i));
    for (const std::string& part : parts) {
      const ui::Rect r = h.at("firstscreen/pages/" + part).stageBounds();
      EXPECT_GE(r.y, top) << part;
      EXPECT_LE(r.bottom(), bottom) << part;
    }
  }
}

TEST(WelcomeFit, TheTextsUnderTheTitlesAreBodyTextOfBodySizeOnEveryScreen) {
  for (const test::DeviceProfile& s : test::fiveScreens()) {
    SCOPED_TRACE(testing::Message() << s.brand << " " << s.width << "x" << s.height);
    test::Harness h(s);
    toWelcome(h);
    const float pointPx = h.layout().pointPx();
    // Starts at 2 because t1 is the title, which has its own size.
    for (int i = 2; i <= 6; ++i) {
      const ui::Node& t = h.at("firstscreen/pages/page1/t" + std::to_string(i));
      // Both language faces are measured, though the device shows only one of them.
      for (int face = 1; face <= 2; ++face) {
        const auto& run = std::get<ui::Text>(t.faceNode(face)->content.front());
        // The size is scaled to stage pixels and then divided by the pixels of a point: size 32 at
        // scale 1.5 with 3 pixels to the point gives 16, inside the 15 to 17 allowed. abs() keeps
        // a mirrored node from giving a negative size.
        const float points = run.size * std::abs(t.stageTransform().a) / pointPx;
        EXPECT_TRUE(run.body) << i;
        EXPECT_GE(points, 15 - 0.05f) << i;
        EXPECT_LE(points, 17 + 0.05f) << i;
      }
    }
  }
}

// The drop-down menu is laid out with the first screen: the sign-in entries a device without
// account offers there take one press area each, apart, and its parts lie within the screen.
TEST(DropDownFit, TheMenuFitsTheScreenAndItsSignInEntriesTakeAPressAreaEach) {
  for (const test::DeviceProfile& s : test::fiveScreens()) {
    SCOPED_TRACE(testing::Message() << s.brand << " " << s.width << "x" << s.height);
    test::Harness h(s);
    toWelcome(h);
    // Smallest height of a press area in pixels, 44 points on Apple devices and 48 on others: at 3
    // pixels to the point, 132 or 144.
    const float least = (s.brand == "Apple" ? 44 : 48) * h.layout().pointPx();
    // Far above any screen, so the first entry passes the overlap check. The half pixel below
    // allows for rounding.
    float previousBottom = -1e9f;
    for (int k = 1; k <= 3; ++k) {
      const ui::Rect r = h.at("mainmenu/menuitem/signin/b" + std::to_string(k)).stageBounds();
      EXPECT_GE(r.h, least - 0.5f) << k;
      EXPECT_GE(r.y, previousBottom - 0.5f) << k << " overlaps the entry above";
      previousBottom = r.bottom();
    }
    for (const char* part : {"pfring", "pf", "info", "signin"}) {
      const ui::Rect r = h.at(std::string("mainmenu/menuitem/") + part).stageBounds();
      EXPECT_GE(r.x, 0) << part;
      EXPECT_LE(r.right(), h.state().W) << part;
    }
  }
}

}  // namespace
}  // namespace kelo
