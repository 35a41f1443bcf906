// RowDeleteAction: the delete button's states and its grow and shrink animations.
#include "habits/row_delete_action.h"

#include "shell/theme.h"

namespace kelo {
namespace {

// A waste bin in white, centred on (cx, cy), drawn for a button of `size`.
void drawBin(ui::Node& n, float cx, float cy, float size) {
  const float u = size / 160;
  const ui::Color white = ui::Color::rgb(0xFFFFFF);
  n.addRect({cx - 34 * u, cy - 38 * u, 68 * u, 10 * u}, white, 4 * u);
  n.addRect({cx - 12 * u, cy - 48 * u, 24 * u, 12 * u}, white, 4 * u);
  n.addPolygon(
      {{cx - 28 * u, cy - 22 * u}, {cx + 28 * u, cy - 22 * u}, {cx + 22 * u, cy + 44 * u}, {cx - 22 * u, cy + 44 * u}},
      white);
  for (int i = -1; i <= 1; ++i) {
    n.addRect({cx + (i * 14 - 3) * u, cy - 12 * u, 6 * u, 46 * u}, theme::kBad, 3 * u);
  }
}

}  // namespace

RowDeleteAction::RowDeleteAction(ui::Tweener& tweener, float size)
    : ui::Node("addon"), delbtn(addNode("delbtn")), tween_(tweener), size_(size) {
  delbtn.scaleX = 0;
  delbtn.visible = false;
}

void RowDeleteAction::open() {
  if (state_ != State::Closed) return;
  state_ = State::Opening;
  cmd = 0;
  // Drawn on the first opening: most rows never open theirs.
  if (delbtn.content.empty()) {
    delbtn.addRect({-size_, 0, size_, size_}, theme::kBad, theme::kCornerRadius);
    drawBin(delbtn, -size_ / 2, size_ / 2, size_);
  }
  delbtn.visible = true;
  ui::Props to;
  to.scaleX = 1;
  tween_.to(delbtn, kOpenFrames, to, ui::Ease::QuintOut, 0, [this] { opened(); });
}

void RowDeleteAction::opened() {
  state_ = State::Open;
  if (cmd == 1) close();
}

void RowDeleteAction::close() {
  if (state_ == State::Opening) {
    cmd = 1;
    return;
  }
  if (state_ != State::Open) return;
  state_ = State::Closing;
  cmd = 0;
  ui::Props to;
  to.scaleX = 0;
  tween_.to(delbtn, kCloseFrames, to, ui::Ease::QuintIn, 0, [this] {
    state_ = State::Closed;
    delbtn.visible = false;
  });
}

}  // namespace kelo
