// The flipping card: its five states and the turn angle of every frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/card_select.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "support/harness.h"

namespace kelo {
namespace {

using State = cardselect::State;

struct Frame {
  float angle;
  bool back;
  State state;
};

class CardFlip : public ::testing::Test {
 protected:
  cardselect& card() {
    if (!card_)
      card_ = &h.at("dash").make<cardselect>(
          CardServices{h.state(), h.fake.ports, h.stage, h.tween(), h.layout(), h.images()});
    return *card_;
  }
  // Steps frames until the card rests (at most `limit`), recording each.
  std::vector<Frame> record(int limit = 60) {
    std::vector<Frame> out;
    for (int i = 0; i < limit; ++i) {
      h.frames(1);
      out.push_back({card().inside.rotationY, card().inside.cover.visible, card().state()});
      if (card().atRest()) break;
    }
    return out;
  }
  test::Harness h;
  cardselect* card_ = nullptr;
};

TEST(CardTurns, HalfTurnsStartWithTheListedStepsAndEaseOutToTheirEnds) {
  struct Case {
    const std::vector<float>& angles;
    std::vector<float> first;
    float end;
    size_t steps;
  };
  const Case cases[] = {
      {cardselect::faceAway(), {0, 14.9077f, 27.2458f}, 85, 14},
      {cardselect::backIn(), {-95, -78.3385f, -64.5488f}, 0, 14},
      {cardselect::backAway(), {0, -15.5732f, -28.6425f}, -95, 15},
      {cardselect::faceIn(), {85, 71.0661f, 59.3725f}, 0, 15},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.angles.size(), c.steps + 1);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.angles[i], c.first[i]);
    EXPECT_FLOAT_EQ(c.angles.back(), c.end);
    // Ease-out: every step moves towards the end, never by more than the step before.
    for (size_t i = 2; i + 1 < c.angles.size(); ++i) {
      const float step = std::abs(c.angles[i + 1] - c.angles[i]);
      EXPECT_GT(step, 0);
      EXPECT_LE(step, std::abs(c.angles[i] - c.angles[i - 1]) + 1e-3);
    }
  }
  // The face's turn-in is cut at its seventh step, at about 29 degrees.
  EXPECT_NEAR(cardselect::faceIn()[cardselect::kFaceInStop], 29, 1.5);
  EXPECT_FLOAT_EQ(cardselect::restAngle(), 27.2458f);
}

TEST_F(CardFlip, RestStatesHoldTheirAngles) {
  EXPECT_EQ(card().state(), State::StillFront);
  EXPECT_EQ(card().inside.rotationY, 0);
  card().frontAtRest();
  EXPECT_EQ(card().state(), State::FrontAtRest);
  EXPECT_FLOAT_EQ(card().inside.rotationY, 27.2458f);
  EXPECT_FALSE(card().inside.cover.visible);
  h.frames(30);
  EXPECT_FLOAT_EQ(card().inside.rotationY, 27.2458f);
  card().stillFront();
  EXPECT_EQ(card().inside.rotationY, 0);
}

TEST_F(CardFlip, FlipToBackTurnsTheFaceAwayThenTheBackIn) {
  card().frontAtRest();
  card().flipToBack();
  EXPECT_EQ(card().state(), State::FlipToBack);
  const std::vector<Frame> f = record();
  // From the rest angle (step 2): steps 3 to 14 of the turn-away, then 15 steps of turn-in.
  ASSERT_EQ(f.size(), 12u + 15u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_FLOAT_EQ(f[i].angle, cardselect::faceAway()[i + 3]);
    EXPECT_FALSE(f[i].back);
  }
  EXPECT_FLOAT_EQ(f[11].angle, 85);
  EXPECT_FLOAT_EQ(f[12].angle, -95);
  EXPECT_TRUE(f[12].back);
  EXPECT_FLOAT_EQ(f[13].angle, -78.3385f);
  EXPECT_FLOAT_EQ(f[14].angle, -64.5488f);
  EXPECT_EQ(f[25].state, State::FlipToBack);
  EXPECT_EQ(f.back().state, State::BackAtRest);
  EXPECT_EQ(f.back().angle, 0);
  EXPECT_TRUE(f.back().back);
}

TEST_F(CardFlip, FlipToFrontTurnsTheBackAwayAndStopsAtFrontAtRest) {
  card().frontAtRest();
  card().flipToBack();
  record();
  card().flipToFront();
  const std::vector<Frame> f = record();
  ASSERT_EQ(f.size(), 15u + 1u + 7u);
  EXPECT_FLOAT_EQ(f[0].angle, -15.5732f);
  EXPECT_FLOAT_EQ(f[1].angle, -28.6425f);
  EXPECT_FLOAT_EQ(f[14].angle, -95);
  EXPECT_TRUE(f[14].back);
  EXPECT_FLOAT_EQ(f[15].angle, 85);
  EXPECT_FALSE(f[15].back);
  EXPECT_FLOAT_EQ(f[16].angle, 71.0661f);
  EXPECT_FLOAT_EQ(f[17].angle, 59.3725f);
  EXPECT_EQ(f[21].state, State::FlipToFront);
  EXPECT_EQ(f.back().state, State::FrontAtRest);
  EXPECT_FLOAT_EQ(f.back().angle, 27.2458f);
  h.frames(20);
  EXPECT_FLOAT_EQ(card().inside.rotationY, 27.2458f);
}

TEST_F(CardFlip, FlipsStartOnlyFromTheMatchingRestState) {
  card().frontAtRest();
  card().flipToFront();  // already at the front
  EXPECT_EQ(card().state(), State::FrontAtRest);
  card().flipToBack();
  h.frames(3);
  const float angle = card().inside.rotationY;
  card().flipToBack();  // during the flip: no new flip
  h.frames(1);
  EXPECT_FLOAT_EQ(card().inside.rotationY, cardselect::faceAway()[3 + 3]);
  EXPECT_GT(card().inside.rotationY, angle);
  // Still front starts the turn-away at its first step.
  card().stillFront();
  card().flipToBack();
  h.frames(1);
  EXPECT_FLOAT_EQ(card().inside.rotationY, 14.9077f);
}

TEST_F(CardFlip, AskedBackDuringAFlipToTheBackItTurnsBackWhenThatEnds) {
  card().frontAtRest();
  card().flipToBack();
  h.frames(5);
  card().flipToFront();
  EXPECT_EQ(card().state(), State::FlipToBack);
  const std::vector<Frame> f = record(100);
  // The back turns fully in, then at once away again, and the card ends at the front.
  const auto flat = std::find_if(f.begin(), f.end(), [](const Frame& fr) { return fr.back && fr.angle == 0; });
  ASSERT_NE(flat, f.end());
  EXPECT_EQ(flat->state, State::FlipToFront);
  EXPECT_EQ(f.back().state, State::FrontAtRest);
  EXPECT_FALSE(f.back().back);
  EXPECT_FLOAT_EQ(f.back().angle, 27.2458f);
}

}  // namespace
}  // namespace kelo
