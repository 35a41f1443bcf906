// cardselect: the card element that flips in 3D between its face and its back layer.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "cards/card_face.h"

namespace kelo {

class cardselect : public ui::Node {
  ui::Tweener& tween;

 public:
  enum class State { StillFront, FrontAtRest, FlipToBack, BackAtRest, FlipToFront };

  // `shownScale`: the card's scale in its panel (the face's type sizes follow it).
  explicit cardselect(const CardServices& services, float shownScale = 1);
  std::string_view className() const override { return "cardselect"; }

  // The face element; it turns about the vertical axis through the card's centre.
  cardselectinside& inside;

  State state() const { return state_; }
  bool atRest() const { return state_ != State::FlipToBack && state_ != State::FlipToFront; }
  bool showsBack() const { return state_ == State::BackAtRest || state_ == State::FlipToBack; }

  // Flat face; the card screen keeps its cards here.
  void stillFront();
  // Face held at the third step of the turn-away, where a flip to the back starts.
  void frontAtRest();
  // From the front: turn the face away, then the back in. Only from a front state.
  void flipToBack();
  // From the back: turn the back away, then the face in up to front at rest. Asked during
  // a flip to the back, it follows as soon as that flip ends.
  void flipToFront();

  // Turn angles, one per display frame, of the four half turns.
  static const std::vector<float>& faceAway();  // 0 to 85 over 14 frames
  static const std::vector<float>& backIn();    // -95 to 0 over 14 frames
  static const std::vector<float>& backAway();  // 0 to -95 over 15 frames
  static const std::vector<float>& faceIn();    // 85 towards 0 over 15 frames
  // Steps of the face's turn-in after which the card is at front at rest.
  static constexpr int kFaceInStop = 7;
  static float restAngle() { return faceAway()[2]; }

 private:
  // Shows angles[from] to angles[until - 1], one a frame; `then` runs in the frame of the last.
  void run(const std::vector<float>& angles, std::size_t from, std::size_t until, std::function<void()> then);

  State state_ = State::StillFront;
  bool frontAfterFlip_ = false;
};

}  // namespace kelo
