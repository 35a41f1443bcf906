// Tweens counted in frames: end frame, completion, delay, kill, overlap and sizes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/stage.h"

namespace ui {
namespace {

// Advances a stage frame by frame and checks node properties, completion counts and the number of
// running tweens at chosen frames. Time is counted purely in calls to the frames helper, which
// steps the stage and through it the tweener, so results do not depend on a clock. Tests start
// tweens or delayed calls on nodes, step to just before or at a boundary, then compare. Completion
// callbacks raise counters local to the test, which shows both missed and repeated runs. Exact
// comparison is used where the end value must be stored as given, and float comparison for values
// on the way.
class TweenerTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage.frame();
  }
  Stage stage;
  // Bound to the stage's own tweener, so it must be declared after stage: members are initialised
  // in declaration order. The same holds for node.
  Tweener& tween = stage.tweener();
  Node& node = stage.root().addNode("n");
};

TEST_F(TweenerTest, ReachesTheEndValueExactlyAfterTheLastFrameAndCompletesOnce) {
  int done = 0;
  tween.to(node, 60, {.x = 100.0f, .alpha = 0.3f}, Ease::Linear, 0, [&] { ++done; });
  EXPECT_EQ(node.x, 0);  // nothing moves before the first frame
  frames(30);
  EXPECT_FLOAT_EQ(node.x, 50);
  // Frame 59 of 60: still short of the end and not completed.
  frames(29);
  EXPECT_LT(node.x, 100);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(tween.isTweening(node));
  frames(1);
  EXPECT_EQ(node.x, 100.0f);
  EXPECT_EQ(node.alpha, 0.3f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tween.isTweening(node));
  EXPECT_EQ(tween.running(), 0u);
  frames(100);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenerTest, EasedValuesAtChosenFramesAndExactEnds) {
  struct Case {
    Ease ease;
    int frames;
    int at;
    float value;
  };
  // Values are 100 times the curve. Halfway, quintic in gives 0.5^5 = 0.03125 and out gives 1 -
  // 0.03125; in-out at a quarter gives 16 * 0.25^5 = 0.015625. The two Back values mirror each
  // other around 0 and 100.
  const Case cases[] = {
      {Ease::QuintOut, 60, 30, 96.875f},   {Ease::QuintIn, 60, 30, 3.125f},
      {Ease::QuintInOut, 60, 15, 1.5625f}, {Ease::BackOut, 30, 15, 108.76975f},  // springs past the end
      {Ease::BackIn, 30, 15, -8.76975f},                                         // pulls back before leaving
      {Ease::Linear, 10, 3, 30.0f},
  };
  for (const Case& c : cases) {
    // The previous case left x at 100; without the reset there would be no distance to cover.
    node.x = 0;
    tween.to(node, c.frames, {.x = 100.0f}, c.ease);
    frames(c.at);
    EXPECT_NEAR(node.x, c.value, 1e-3f) << static_cast<int>(c.ease);
    frames(c.frames - c.at);
    EXPECT_EQ(node.x, 100.0f) << static_cast<int>(c.ease);
  }
  // A quintic ease-out comes within float rounding of the end early, yet holds the end
  // value only after its last frame.
  node.y = 0;
  tween.to(node, 60, {.y = 1000.0f}, Ease::QuintOut);
  frames(59);
  EXPECT_NEAR(node.y, 1000, 1e-3f);
  // The share left is (1/60)^5, about 0.0000013 of 1000 units, far below the float step near 1000.
  // Plain arithmetic would round to the end value here, so the tweener has to hold it back until
  // the last frame.
  EXPECT_NE(node.y, 1000.0f);
  frames(1);
  EXPECT_EQ(node.y, 1000.0f);
  // Awkward end values are held exactly, not approached.
  node.alpha = 0.1f;
  tween.to(node, 7, {.alpha = 0.7f}, Ease::QuintOut);
  frames(7);
  EXPECT_EQ(node.alpha, 0.7f);
}

TEST_F(TweenerTest, StartValuesAreReadOnTheFirstAnimatedFrame) {
  tween.to(node, 10, {.x = 100.0f}, Ease::Linear, 5);
  frames(3);
  EXPECT_EQ(node.x, 0);
  node.x = 50;  // moved during the delay: the tween starts from here
  frames(2);
  EXPECT_EQ(node.x, 50);
  frames(1);
  // One tenth of the way from 50 to 100. A start value read when the tween was made would give 10
  // instead.
  EXPECT_FLOAT_EQ(node.x, 55);
}

TEST_F(TweenerTest, DelayIsCountedInFrames) {
  int done = 0;
  tween.to(node, 10, {.x = 100.0f}, Ease::Linear, 5, [&] { ++done; });
  frames(5);
  EXPECT_EQ(node.x, 0);
  frames(1);
  EXPECT_FLOAT_EQ(node.x, 10);
  // Frame 14 of 5 + 10, one short of the end.
  frames(8);
  EXPECT_EQ(done, 0);
  frames(1);
  EXPECT_EQ(node.x, 100);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenerTest, ZeroFramesApplyAtOnceOrAfterTheDelay) {
  int done = 0;
  // The value and the callback are both applied inside this call, before any frame runs.
  tween.to(node, 0, {.y = 7.0f}, Ease::QuintOut, 0, [&] { ++done; });
  EXPECT_EQ(node.y, 7);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tween.running(), 0u);

  tween.to(node, 0, {.y = 9.0f}, Ease::QuintOut, 3, [&] { ++done; });
  frames(2);
  EXPECT_EQ(node.y, 7);
  // The third frame ends the delay and applies the value at once; zero frames add none after it.
  frames(1);
  EXPECT_EQ(node.y, 9);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenerTest, DelayedCallRunsAfterItsFramesUnlessKilled) {
  int calls = 0;
  tween.delayedCall(node, 3, [&] { ++calls; });
  frames(2);
  EXPECT_EQ(calls, 0);
  frames(1);
  EXPECT_EQ(calls, 1);

  tween.delayedCall(node, 3, [&] { ++calls; });
  frames(1);
  // Removes waiting delayed calls too, not just tweens that move a property.
  tween.kill(node);
  frames(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenerTest, KillStopsWhereItStandsWithoutCompleting) {
  int done = 0;
  Node& other = stage.root().addNode("other");
  tween.to(node, 10, {.x = 100.0f}, Ease::Linear, 0, [&] { ++done; });
  tween.to(other, 10, {.x = 100.0f}, Ease::Linear);
  frames(4);
  tween.kill(node);
  EXPECT_FALSE(tween.isTweening(node));
  EXPECT_TRUE(tween.isTweening(other));
  EXPECT_EQ(tween.running(), 1u);
  frames(20);
  // Stays at the value of frame 4 of 10, neither reset nor moved to the end.
  EXPECT_FLOAT_EQ(node.x, 40);
  EXPECT_EQ(other.x, 100);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenerTest, ANewTweenTakesOverThePropertiesItAnimates) {
  int first = 0, second = 0;
  tween.to(node, 60, {.x = 100.0f, .alpha = 0.0f}, Ease::Linear, 0, [&] { ++first; });
  frames(10);
  tween.to(node, 10, {.x = -50.0f}, Ease::Linear, 0, [&] { ++second; });
  frames(10);
  EXPECT_EQ(node.x, -50);
  EXPECT_EQ(second, 1);
  // Brings the first tween to its own frame 60: 10 + 10 + 40. Losing x did not change its length.
  frames(40);
  EXPECT_EQ(node.x, -50);  // the first tween no longer moves x
  EXPECT_EQ(node.alpha, 0);
  EXPECT_EQ(first, 1);  // but still completes with the alpha it kept
}

TEST_F(TweenerTest, ATweenLeftWithNoPropertyIsDroppedWithoutCompleting) {
  int first = 0;
  tween.to(node, 60, {.x = 100.0f, .scaleX = 2.0f}, Ease::Linear, 0, [&] { ++first; });
  frames(5);
  tween.to(node, 10, {.x = 0.0f});
  tween.to(node, 10, {.width = 10.0f});  // a width is a scale: it takes scaleX
  // Just the two new tweens: the first lost x, then scaleX. The width tween claims scaleX even
  // though this node has no content to measure.
  EXPECT_EQ(tween.running(), 2u);
  frames(100);
  EXPECT_EQ(first, 0);
  // A delayed call has no property and is never taken over.
  int calls = 0;
  tween.delayedCall(node, 2, [&] { ++calls; });
  // Runs on the same node while the delayed call is waiting, and must not displace it.
  tween.to(node, 1, {.x = 5.0f});
  frames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenerTest, ACompletionMayStartTheNextTweenOnTheSameNode) {
  int ends = 0;
  tween.to(node, 10, {.x = 100.0f}, Ease::Linear, 0, [&] {
    ++ends;
    tween.to(node, 10, {.x = 0.0f}, Ease::Linear, 0, [&] {
      ++ends;
      tween.to(node, 0, {.y = 5.0f}, Ease::Linear, 0, [&] { ++ends; });
    });
    EXPECT_TRUE(tween.isTweening(node));
    // The finished tween has already left the count while its completion runs, so this is the new
    // one alone.
    EXPECT_EQ(tween.running(), 1u);
  });
  frames(10);
  EXPECT_EQ(node.x, 100);
  EXPECT_EQ(ends, 1);
  frames(1);  // the new tween starts on the next frame, from where the first ended
  EXPECT_FLOAT_EQ(node.x, 90);
  frames(9);
  EXPECT_EQ(node.x, 0);
  EXPECT_EQ(node.y, 5);
  // One at frame 10 and two at frame 20, where the zero-frame tween completes inside the second
  // completion.
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(tween.running(), 0u);
}

TEST_F(TweenerTest, ACompletionMayKillOrDestroyWhatOtherTweensHold) {
  Node& b = stage.root().addNode("b");
  auto owned = std::make_unique<Node>("c");
  Node* c = owned.get();
  stage.root().add(std::move(owned));
  int bDone = 0, cDone = 0;
  tween.to(node, 5, {.x = 1.0f}, Ease::Linear, 0, [&] {
    tween.kill(b);
    stage.root().remove(*c);  // destroyed while its tween is still listed
  });
  // b and c are due on the same frame as node but were listed after it, so node's completion acts
  // on them midway through that frame's pass. None of their callbacks may run after that.
  tween.to(b, 5, {.x = 1.0f}, Ease::Linear, 0, [&] { ++bDone; });
  tween.to(*c, 5, {.x = 1.0f}, Ease::Linear, 0, [&] { ++cDone; });
  tween.delayedCall(*c, 5, [&] { ++cDone; });
  frames(10);
  EXPECT_EQ(bDone, 0);
  EXPECT_EQ(cDone, 0);
  EXPECT_EQ(tween.running(), 0u);
}

TEST_F(TweenerTest, DestroyingATweenedNodeDropsItsTweens) {
  int done = 0;
  {
    Node& doomed = stage.root().addNode("doomed");
    tween.to(doomed, 10, {.x = 10.0f}, Ease::Linear, 0, [&] { ++done; });
    // The kid is owned by doomed and dies with it, so its tween has to go as well.
    tween.to(doomed.addNode("kid"), 10, {.alpha = 0.0f}, Ease::Linear, 0, [&] { ++done; });
    frames(3);
    stage.root().remove(doomed);  // the returned owner is dropped here
  }
  EXPECT_EQ(tween.running(), 0u);
  frames(20);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenerTest, WidthAndHeightAreReachedByScaling) {
  node.addRect({0, 0, 200, 100}, Color::rgb(0xFF0000));
  node.scaleX = 0.5f;
  // Targets turn into scales of the unscaled content: 400 / 200 = 2 and 50 / 100 = 0.5. The
  // current scaleX of 0.5 is just the starting point.
  tween.to(node, 10, {.width = 400.0f, .height = 50.0f}, Ease::Linear);
  frames(5);
  EXPECT_FLOAT_EQ(node.scaleX, 1.25f);  // halfway from 0.5 to 2
  frames(5);
  EXPECT_EQ(node.scaleX, 2.0f);
  EXPECT_EQ(node.scaleY, 0.5f);
  EXPECT_FLOAT_EQ(node.width(), 400);
  EXPECT_FLOAT_EQ(node.height(), 50);

  // A node with nothing to measure keeps its scale.
  Node& empty = stage.root().addNode("empty");
  tween.to(empty, 3, {.width = 100.0f}, Ease::Linear);
  frames(3);
  EXPECT_EQ(empty.scaleX, 1.0f);
}

// A tween changes the node through its properties: each frame that moves it moves its
// revision, and a frame of waiting or after the end leaves it.
TEST_F(TweenerTest, EveryFrameThatMovesTheNodeMovesItsRevision) {
  tween.to(node, 3, {.x = 30.0f, .rotationY = 10.0f}, Ease::Linear, 2);
  std::vector<bool> moved;
  for (int i = 0; i < 7; ++i) {
    const std::uint64_t before = node.revision();
    stage.frame();
    moved.push_back(node.revision() != before);
  }
  EXPECT_EQ(moved, (std::vector<bool>{false, false, true, true, true, false, false}));
  EXPECT_EQ(node.x, 30.0f);
}

TEST_F(TweenerTest, AFrameWithTweensMarksTheStageDirty) {
  stage.clearDirty();
  stage.frame();
  EXPECT_FALSE(stage.dirty());
  tween.to(node, 2, {.x = 1.0f});
  stage.frame();
  EXPECT_TRUE(stage.dirty());
  // The idle frame counts too, though it left the stage clean.
  EXPECT_EQ(stage.frameCount(), 2u);
}

}  // namespace
}  // namespace ui
