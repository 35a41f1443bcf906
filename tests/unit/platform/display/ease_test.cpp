// Easing curves: values at chosen points and the back eases' overshoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/display/ease.h"

namespace ui {
namespace {

// One point on a curve: the ease, the time put in and the value expected there.
struct EaseCase {
  Ease ease;
  float t;
  float value;
};

TEST(Ease, ValuesAtChosenPoints) {
  // The quint values follow from fifth powers: 0.5^5 = 0.03125 going in, 1 - 0.03125 = 0.96875
  // going out, and 16 * 0.25^5 = 0.015625 for the first half of in-out. The back eases mirror each
  // other, so 1 - 1.0876975 gives -0.0876975.
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0.25f, 0.25f},          {Ease::Linear, 0.5f, 0.5f},        {Ease::QuintIn, 0.5f, 0.03125f},
      {Ease::QuintIn, 0.25f, 0.0009765625f}, {Ease::QuintOut, 0.5f, 0.96875f},  {Ease::QuintOut, 0.25f, 0.7626953125f},
      {Ease::QuintInOut, 0.25f, 0.015625f},  {Ease::QuintInOut, 0.5f, 0.5f},    {Ease::QuintInOut, 0.75f, 0.984375f},
      {Ease::BackOut, 0.5f, 1.0876975f},     {Ease::BackIn, 0.5f, -0.0876975f},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(ease(c.ease, c.t), c.value, 1e-6f) << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsOutside) {
  for (Ease e : {Ease::Linear, Ease::QuintIn, Ease::QuintOut, Ease::QuintInOut, Ease::BackIn, Ease::BackOut}) {
    EXPECT_EQ(ease(e, 0), 0.0f);
    EXPECT_EQ(ease(e, 1), 1.0f);
    // Times outside 0 to 1 must clamp; the raw polynomials would run far past the ends.
    EXPECT_EQ(ease(e, -0.5f), 0.0f);
    EXPECT_EQ(ease(e, 2), 1.0f);
  }
}

TEST(Ease, BackEasesOvershootByTenPercent) {
  // An overshoot constant of 1.70158 swings 10 % past the end (out) or before the start (in).
  EXPECT_FLOAT_EQ(kBackOvershoot, 1.70158f);
  // Each starts at the far end of the normal range, so the samples decide the result. Ten thousand
  // steps come close enough to the peak for the tolerance of 1e-4.
  float highest = 0, lowest = 1;
  for (int i = 0; i <= 10000; ++i) {
    const float t = static_cast<float>(i) / 10000;
    highest = std::max(highest, ease(Ease::BackOut, t));
    lowest = std::min(lowest, ease(Ease::BackIn, t));
  }
  EXPECT_NEAR(highest, 1.1f, 1e-4f);
  EXPECT_NEAR(lowest, -0.1f, 1e-4f);
}

}  // namespace
}  // namespace ui
