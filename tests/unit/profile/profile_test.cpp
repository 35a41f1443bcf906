// The profile screen: account texts and counts, the background picture's tilt, the removal
// button and the cache-or-fetch of its reply.
#include <cmath>

#include <gtest/gtest.h>

#include "profile/profile.h"
#include "profile_fixture.h"
#include "server/caches.h"
#include "shell/app_state.h"
#include "server/images.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/theme.h"
#include "shell/tilt_parallax.h"

namespace kelo::test {
namespace {

using ProfileTest = ProfileFixture;

// Takes the first content item as text. std::get throws when that item is another kind, and
// front() needs a non-empty list, so use it on nodes whose first item is their text.
const ui::Text& run(const ui::Node& n) { return std::get<ui::Text>(n.content.front()); }

TEST_F(ProfileTest, TextsAndCountsShowTheAccount) {
  AppState& a = h.state();
  a.USERN = "SomChai";
  a.DISPLAYNAME = "Somchai J.";
  a.Uname = "Somchai";
  a.Ulname = "Jaidee";
  a.LINEDISPLAY = "somchai.line";
  a.pfing = 1234;
  a.pfer = 56;
  h.ops().call("PROFILESHOW");
  EXPECT_EQ(run(view().t1).text, "Somchai J.");
  EXPECT_EQ(run(view().t2).text, "Somchai Jaidee");
  EXPECT_EQ(run(view().t3).text, "somchai.line");
  EXPECT_EQ(run(view().t4).text, "@SomChai");  // unchanged on the profile
  // Counts get a thousands separator: 1234 reads 1,234, while 56 stays as it is.
  EXPECT_EQ(run(view().f1).text, "1,234");
  EXPECT_EQ(run(view().f2).text, "56");
  // The menu lower-cases the user name that the profile shows as typed: SomChai is @SomChai there
  // and @somchai here.
  EXPECT_EQ(run(h.at("mainmenu/menuitem/info/txt2")).text, "@somchai");
  EXPECT_EQ(run(h.at("mainmenu/menuitem/info/txt3")).text, "1,234 Following   |   56 Followers");
}

TEST_F(ProfileTest, LongThaiNamesFitTheirBoxesAtTheTypeScale) {
  AppState& a = h.state();
  a.LANG = 1;
  a.DISPLAYNAME = "สมชาย ใจดีประเสริฐสุข วงศ์สวัสดิ์ ณ อยุธยา โรงเรียนเคโลวิทยาคม";
  a.Uname = "สมชายชาตรีประเสริฐวงศ์";
  a.Ulname = "ใจดีประเสริฐสุขวงศ์สวัสดิ์ณอยุธยา";
  a.LINEDISPLAY = "น้องสมชาย ผู้ใจดี ประจำห้องประถมศึกษาปีที่สี่";
  // The screen is built after the language and the long names are set, so the checks below read
  // nodes made for these texts.
  h.kelo->profile.PROFILEcreate();
  // The smallest type size in layout units. A long name may be shrunk to fit its box, but not
  // below this size.
  const float minSize = h.layout().pt(theme::kMinPt);
  for (ui::Node* n : {&view().t1, &view().t2, &view().t3}) {
    SCOPED_TRACE(n->name);
    const ui::Text& t = run(*n);
    EXPECT_FALSE(t.text.empty());
    EXPECT_LE(h.stage.textWidth(t), t.box.w);
    EXPECT_GE(t.size, minSize);
    // Room for Thai marks above and below the line.
    EXPECT_GE(t.box.h, t.size * 1.45f);
  }
  // Faces count from 1, so LANG 1 shows face 2.
  EXPECT_EQ(view().ftxt.child("labels")->face(), 2);
  EXPECT_EQ(view().btn.child("label")->face(), 2);
}

TEST_F(ProfileTest, TiltAimsTheBackgroundWithinItsBounds) {
  AppState& a = h.state();
  struct Case {
    int orientation;
    const char* reading;  // sensor pitch|roll
    double pitch, roll;   // as the screen takes them
  } cases[] = {
      {0, "-150|70", -120, 50},  // limited, signs kept
      {0, "200|-90", 120, -50},
      {2, "10|-30", -30, 10},  // landscape: the sensor's pitch is the roll
      {3, "-40|20", 20, -40},
  };
  ASSERT_EQ(h.kelo->profile.tilt().ready, 1);
  // In the first row a pitch of -150 is cut to -120 and a roll of 70 to 50. In the two landscape
  // rows the values change places: "10|-30" becomes pitch -30 and roll 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    a.ORI = c.orientation;
    h.ops().call("gylo", c.reading);
    // The picture is compared with its aim after these frames, not straight after the reading.
    h.frames(31);
    const TiltParallax::Aim aim = TiltParallax::followAim(c.pitch, c.roll, 0);
    // A pitch of -120 gives -120 / 180 / 3 * 150 = -33.33. floor returns a double, so no division
    // here is an integer one.
    EXPECT_NEAR(view().pb.rotationX, std::floor(c.pitch) / 180 / 3 * 150, 0.01);
    // The sign turns round: a roll of 50 gives -25 and a roll of -40 gives 20.
    EXPECT_NEAR(view().pb.rotationY, std::floor(c.roll) / 50 * -25, 0.01);
    EXPECT_NEAR(view().pb.x, aim.x, 0.01);
    EXPECT_NEAR(view().pb.y, aim.y, 0.01);
    EXPECT_LE(std::abs(view().pb.x), 300);
  }
}

TEST_F(ProfileTest, TheRemovalButtonAsksForTheBiometricConfirmationOfTheAccountRemoval) {
  h.tap("profile/btn");
  // The tap stores 5 as the step to follow and asks once for the check. The test gives no answer,
  // so it ends before any removal.
  EXPECT_EQ(h.state().FACEIDAfter, 5);
  EXPECT_EQ(h.fake.biometrics.reasons.size(), 1u);
  EXPECT_FLOAT_EQ(view().btn.child("l")->alpha, 0);
}

TEST_F(ProfileTest, AFreshCacheDrawsWithoutARequestAndOfflineFallsBackToIt) {
  AppState& a = h.state();
  // One profile request has already been made. The count must still be 1 after both cases, which
  // shows that they were drawn from the cache.
  ASSERT_EQ(h.fake.http.withMode(100).size(), 1u);
  const std::string cache = h.caches().cachePath("profile");
  ASSERT_TRUE(h.fake.files.exists(cache));
  // The file's time is set from the fake clock, so the ages below are counted on the clock that
  // advance() moves.
  h.fake.files.setModifiedMs(cache, h.fake.timers.nowMs());
  struct Case {
    const char* name;
    std::int64_t age;
    int offline;
  } cases[] = {{"fresh", 0, 0}, {"old but offline", 120000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screens are left before each entry, so PROFILEINI has to bring the profile in again.
    h.ops().call("ALLOUT");
    h.frames(61);
    h.advance(c.age);
    a.OFFLINE = c.offline;
    h.kelo->profile.PROFILEINI();
    h.deliver();
    h.frames(61);
    EXPECT_EQ(h.fake.http.withMode(100).size(), 1u);
    EXPECT_TRUE(view().visible);
    EXPECT_NEAR(view().y, h.kelo->profile.drag().restLine(), 0.5);
  }
}

// A pull to refresh brings the server's picture stamps: a picture that another device of the
// account changed is fetched again, one that did not change is kept.
TEST_F(ProfileTest, APullToRefreshRenewsAPictureAnotherDeviceChanged) {
  const std::string pf = h.images().cachedFile(PictureKind::ProfilePicture, {});
  const std::string pb = h.images().cachedFile(PictureKind::BackgroundPicture, {});
  for (const std::string& file : {pf, pb}) {
    h.fake.files.write(file, FakeImageCodec::pngBytes(300, 300));
    // The stamp beside a picture records the server's time for it; both pictures start with the
    // same one.
    h.fake.files.write(file + ".stamp", "1800000000");
  }
  auto fetches = [&](const std::string& prefix) {
    size_t n = 0;
    for (const HttpRequest& r : h.fake.http.requests) {
      n += r.kind == HttpRequest::Kind::Get && r.url.find("AppProfile/" + prefix) != std::string::npos ? 1 : 0;
    }
    return n;
  };
  // Counted before the pull, so fetches made earlier do not matter.
  const size_t pfBefore = fetches("PF-");
  const size_t pbBefore = fetches("PB-");
  // The pf stamp is 600 above the cached one and pb is equal to it, so just the profile picture is
  // out of date.
  profileReply = "profilevar=&profilelist=&pf=1800000600&pb=1800000000";
  h.drag("profile/btn", 0, 700, 10);
  h.deliver();
  h.frames(70);
  // The earlier request plus the one sent by the pull.
  EXPECT_EQ(h.fake.http.withMode(100).size(), 2u);
  EXPECT_GT(fetches("PF-"), pfBefore);
  EXPECT_EQ(fetches("PB-"), pbBefore);
  EXPECT_TRUE(h.fake.files.exists(pb));
}

}  // namespace
}  // namespace kelo::test
