// ClassroomRowActions: a student row's two action buttons, revealed by a short animation.
#pragma once

#include <string_view>

#include "classroom/classroom_art.h"
#include "platform/display/node.h"
#include "platform/display/tweener.h"

namespace kelo {

class ClassroomRowActions : public ui::Node {
 public:
  enum class State { Closed, Opening, Open, Closing };

  // The buttons fill `height` and end at the origin (the row's right edge).
  ClassroomRowActions(ui::Tweener& tween, float height, const classroom_art::Type& type);
  std::string_view className() const override { return "ClassroomRowActions"; }

  // Opens from the closed state; elsewhere nothing.
  void open();
  // Closes an open row; a row still opening closes as soon as it is open (cmd = 1).
  void close();
  State state() const { return state_; }
  bool closed() const { return state_ == State::Closed; }

  static constexpr int kFrames = 12;
  float buttonWidth() const { return width_; }

  ui::Node& slide;  // moves the buttons in and out under the mask
  ui::Node& aob1;
  ui::Node& aob2;
  int cmd = 0;  // 1: a close request that waits for the opening to end

 private:
  void run(State to);
  // Beyond the mask by a margin, so that no edge of the buttons shows while closed.
  float closedX() const { return 2 * width_ + 8; }

  ui::Tweener& tween_;
  float width_;
  State state_ = State::Closed;
};

}  // namespace kelo
