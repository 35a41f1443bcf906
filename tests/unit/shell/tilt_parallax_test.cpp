// Tilt parallax: the sensor's readings mapped to the screen and the aim of a tilting picture.
#include "shell/tilt_parallax.h"
#include "shell/app_state.h"
#include "shell/operations.h"

#include <gtest/gtest.h>

#include "platform/display/stage.h"
#include "support/harness.h"

namespace kelo {
namespace {

using test::Harness;

// Subscribers are keyed by screen number and nowM picks who is called, so four readings on screen
// 100 count four times there and never on 42. Swapping comes before limiting: in orientation 3,
// "-70|130" becomes pitch 130 and roll -70, then 120 and -50.
TEST(TiltFeed, ReadingsReachOnlyTheCurrentScreenTurnedAndLimited) {
  Harness h;
  AppState& app = h.state();
  int profile = 0, other = 0;
  h.tilt().subscribe(100, [&] { ++profile; });
  h.tilt().subscribe(42, [&] { ++other; });
  struct Case {
    int orientation;
    std::string reading;
    double pitch, roll;
  };
  const Case cases[] = {
      {0, "-150|70", -120, 50},    // upright: limited, signs kept
      {1, "30.5|-10", 30.5, -10},  // upside down: as they come
      {2, "20|-60", -60, 20},      // landscape: the sensor's pitch is the roll
      {3, "-70|130", 120, -50},
  };
  app.nowM = 100;
  for (const Case& c : cases) {
    app.ORI = c.orientation;
    h.ops().call("gylo", c.reading);
    EXPECT_DOUBLE_EQ(h.tilt().GYLO_pitch, c.pitch) << c.reading;
    EXPECT_DOUBLE_EQ(h.tilt().GYLO_roll, c.roll) << c.reading;
  }
  EXPECT_EQ(profile, 4);
  EXPECT_EQ(other, 0);
  // Leaving screen 100 is enough to silence its subscriber; it stays subscribed, yet the count
  // remains at 4.
  app.nowM = 1;
  h.ops().call("gylo", "1|2");
  EXPECT_EQ(profile, 4);
}

// Inputs are pitch, roll and the scroll offset. Readings are limited first, so -150 and 70 act as
// -120 and 50, and y becomes 150 + 241.67 - 40 = 351.67. The offset is subtracted, which is why
// -100 adds 100 in the settled aim.
TEST(TiltParallax, AimsFollowTheRule) {
  const TiltParallax::Aim a = TiltParallax::followAim(-150, 70, 40);
  EXPECT_FLOAT_EQ(a.rotationX, -120.0f / 180 / 3 * 150);
  EXPECT_FLOAT_EQ(a.rotationY, -25);
  EXPECT_FLOAT_EQ(a.x, -300);
  EXPECT_FLOAT_EQ(a.y, 150 + (-145.0f) / 180 * -300 - 40);
  // The floor of the readings: 10.7 counts as 10, -0.5 as -1.
  const TiltParallax::Aim b = TiltParallax::followAim(10.7, -0.5, 0);
  EXPECT_FLOAT_EQ(b.y, 150 + (10.0f - 25) / 180 * -300);
  EXPECT_FLOAT_EQ(b.x, -1.0f / 50 * -300);
  const TiltParallax::Aim s = TiltParallax::settleAim(60, 25, -100);
  EXPECT_FLOAT_EQ(s.rotationX, 60.0f / 180 / 3 * 200);
  EXPECT_FLOAT_EQ(s.rotationY, 25.0f / 50 * -20);
  EXPECT_FLOAT_EQ(s.x, 25.0f / 50 * -200);
  EXPECT_FLOAT_EQ(s.y, 150 + 35.0f / 180 * -300 + 100);
}

TEST(TiltParallax, APictureGlidesOnReadingsOnlyWhileReadyAndFollowsADragAtOnce) {
  Harness h;
  AppState& app = h.state();
  ui::Node& picture = h.stage.root().addNode("picture");
  float offset = 0;
  // The offset is read through a callback that captures the local by reference, so a later change
  // to it is visible to the picture.
  TiltParallax tilt(h.tilt(), h.tween(), 100, picture, [&] { return offset; });
  app.nowM = 100;
  h.ops().call("gylo", "40|10");
  h.frames(31);
  EXPECT_EQ(picture.x, 0);  // not ready: the reading is kept, the picture stays
  tilt.ready = 1;
  // The reading is sent again because becoming ready does not move the picture by itself. After
  // the 30 frame glide, x is 10 / 50 * -300 = -60.
  h.ops().call("gylo", "40|10");
  h.frames(30);
  EXPECT_FLOAT_EQ(picture.x, TiltParallax::followAim(40, 10, 0).x);
  offset = 120;
  // No frames run between this call and the check, so a drag must place the picture immediately: y
  // goes from 125 to 5.
  tilt.follow(offset);
  EXPECT_FLOAT_EQ(picture.y, TiltParallax::followAim(40, 10, 120).y);
  // Settling clears ready for as long as it runs and sets it again at its end, after 30 frames,
  // with x at -40.
  tilt.settle(0, 30, ui::Ease::BackOut);
  EXPECT_EQ(tilt.ready, 0);
  h.frames(30);
  EXPECT_EQ(tilt.ready, 1);
  EXPECT_FLOAT_EQ(picture.x, TiltParallax::settleAim(40, 10, 0).x);
}

}  // namespace
}  // namespace kelo
