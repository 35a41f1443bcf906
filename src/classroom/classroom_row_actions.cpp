// ClassroomRowActions: the opening and closing parts of the action buttons' animation.
#include "classroom/classroom_row_actions.h"

#include <algorithm>

namespace kelo {
namespace {

// Slides a row's two action buttons in and out behind a mask, with state_ deciding which requests
// count. open and close start run from a settled state, and the callback at the tween's end
// settles it again.
constexpr float kMinButtonWidth = 180;

}  // namespace

ClassroomRowActions::ClassroomRowActions(ui::Tweener& tween, float height, const classroom_art::Type& type)
    : ui::Node("addon"),
      slide(addNode("slide")),
      aob1(slide.addNode("aob1")),
      aob2(slide.addNode("aob2")),
      tween_(tween),
      width_(std::max(kMinButtonWidth, type.target)) {
  for (ui::Node* b : {&aob1, &aob2}) {
    ui::Node& inner = b->addNode("in");
    inner.touchable = false;
    classroom_art::drawActionButton(inner, b == &aob1, width_, height, type);
    b->addRect({0, 0, width_, height}, ui::Color::rgb(0xFFFFFF, 0));
  }
  // At the minimum width of 180 the buttons start at -360 and -180, inside a mask from -360 to 0.
  // The closed offset of 368 puts them at 8 to 368, outside it.
  aob1.x = -2 * width_;
  aob2.x = -width_;
  slide.x = closedX();
  auto m = std::make_unique<ui::Node>("m");
  m->addRect({-2 * width_, 0, 2 * width_, height}, ui::Color::rgb(0xFFFFFF));
  setMask(std::move(m));
}

void ClassroomRowActions::open() {
  if (state_ == State::Closed) run(State::Opening);
}

void ClassroomRowActions::close() {
  if (state_ == State::Open) {
    run(State::Closing);
  } else if (state_ == State::Opening) {
    // The running tween is not interrupted; its end callback sees cmd and starts the closing.
    cmd = 1;
  }
}

void ClassroomRowActions::run(State to) {
  state_ = to;
  ui::Props p;
  p.x = to == State::Opening ? 0 : closedX();
  tween_.to(slide, kFrames, p, ui::Ease::QuintOut, 0, [this] {
    if (state_ == State::Opening) {
      state_ = State::Open;
      if (cmd == 1) run(State::Closing);
    } else {
      state_ = State::Closed;
      cmd = 0;
    }
  });
}

}  // namespace kelo
