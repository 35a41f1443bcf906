// cardselect: the five states and the frame-by-frame flip between face and back layer.
#include "cards/card_select.h"

#include <cmath>

#include "platform/display/tweener.h"

namespace kelo {
namespace {

// A half turn: its first three steps as given, then an ease-out to `end` at step `frames`.
std::vector<float> halfTurn(float a0, float a1, float a2, float end, int frames) {
  std::vector<float> angles{a0, a1, a2};
  // The table gets frames + 1 entries, index 0 being the start: 14 frames give 3 given angles plus
  // 12 eased ones. For faceAway the first eased angle is about 34.3, after 27.2.
  const int rest = frames - 2;
  for (int k = 1; k <= rest; ++k) {
    const double t = static_cast<double>(k) / rest;
    const double eased = 1 - std::pow(1 - t, 1.5);
    angles.push_back(static_cast<float>(a2 + (end - a2) * eased));
  }
  // Sets the last angle exactly, free of rounding from the easing sum.
  angles.back() = end;
  return angles;
}

}  // namespace

const std::vector<float>& cardselect::faceAway() {
  // Built on the first call and kept for the life of the program, which run() relies on because it
  // holds the table by reference.
  static const std::vector<float> a = halfTurn(0, 14.9077f, 27.2458f, 85, 14);
  return a;
}

const std::vector<float>& cardselect::backIn() {
  static const std::vector<float> a = halfTurn(-95, -78.3385f, -64.5488f, 0, 14);
  return a;
}

const std::vector<float>& cardselect::backAway() {
  static const std::vector<float> a = halfTurn(0, -15.5732f, -28.6425f, -95, 15);
  return a;
}

const std::vector<float>& cardselect::faceIn() {
  static const std::vector<float> a = halfTurn(85, 71.0661f, 59.3725f, 0, 15);
  return a;
}

cardselect::cardselect(const CardServices& services, float shownScale)
    : ui::Node("cardselect"), tween(services.tween), inside(make<cardselectinside>(services, shownScale)) {}

void cardselect::stillFront() {
  // The steps of a flip are delayed calls tied to `inside`, so killing them here ends the flip and
  // its completion callback never runs.
  tween.kill(inside);
  frontAfterFlip_ = false;
  state_ = State::StillFront;
  inside.rotationY = 0;
  inside.cover.visible = false;
}

void cardselect::frontAtRest() {
  tween.kill(inside);
  frontAfterFlip_ = false;
  state_ = State::FrontAtRest;
  inside.rotationY = restAngle();
  inside.cover.visible = false;
}

void cardselect::run(const std::vector<float>& angles, std::size_t from, std::size_t until,
                     std::function<void()> then) {
  // `angles` is captured by reference and read in later frames, so pass only tables that outlive
  // the flip, never a temporary. `from` must be below `until`, as one angle is shown before the
  // end is tested.
  tween.delayedCall(inside, 1, [this, &angles, from, until, then = std::move(then)]() mutable {
    inside.rotationY = angles[from];
    if (ui::Stage* s = stage()) s->markDirty();
    if (from + 1 < until) {
      run(angles, from + 1, until, std::move(then));
    } else {
      then();
    }
  });
}

void cardselect::flipToBack() {
  if (state_ != State::StillFront && state_ != State::FrontAtRest) return;
  // Front at rest already shows index 2, so the turn goes on at 3 and takes 12 frames; from the
  // flat face it starts at 1 and takes 14.
  const std::size_t from = state_ == State::FrontAtRest ? 3 : 1;
  state_ = State::FlipToBack;
  frontAfterFlip_ = false;
  run(faceAway(), from, faceAway().size(), [this] {
    // The next frame shows the back layer, turned in from -95 degrees.
    tween.delayedCall(inside, 1, [this] {
      // The layers swap at 85 and -95 degrees, half a turn apart, so the card lies in the same
      // plane and the back ends unmirrored at 0.
      inside.cover.visible = true;
      inside.rotationY = backIn()[0];
      run(backIn(), 1, backIn().size(), [this] {
        // Set before flipToFront() is called below, which would otherwise only record the request
        // again.
        state_ = State::BackAtRest;
        inside.rotationY = 0;
        if (frontAfterFlip_) {
          frontAfterFlip_ = false;
          flipToFront();
        }
      });
    });
  });
}

void cardselect::flipToFront() {
  if (state_ == State::FlipToBack) {
    frontAfterFlip_ = true;
    return;
  }
  // A call from a front state or during a flip to the front does nothing.
  if (state_ != State::BackAtRest) return;
  state_ = State::FlipToFront;
  run(backAway(), 1, backAway().size(), [this] {
    tween.delayedCall(inside, 1, [this] {
      inside.cover.visible = false;
      inside.rotationY = faceIn()[0];
      // The turn-in stops early: its seventh step shows the card at front at rest.
      run(faceIn(), 1, kFaceInStop + 1, [this] {
        state_ = State::FrontAtRest;
        // Replaces the seventh step's own angle, about 28.7, with 27.2 in the same frame, so the
        // next flipToBack goes on from the angle shown.
        inside.rotationY = restAngle();
      });
    });
  });
}

}  // namespace kelo
