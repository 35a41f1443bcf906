// RowDeleteAction: the delete button a row reveals by a swipe or a tap: closed, opening, open,
// closing; `cmd` 1 turns an opening action into closing as soon as it is open.
#pragma once

#include <string_view>

#include "platform/display/node.h"
#include "platform/display/tweener.h"

namespace kelo {

class RowDeleteAction : public ui::Node {
 public:
  enum class State { Closed, Opening, Open, Closing };

  // A button of `size` x `size` whose right edge is the node's origin; it grows out of that
  // edge while opening.
  RowDeleteAction(ui::Tweener& tweener, float size);
  std::string_view className() const override { return "RowDeleteAction"; }

  static constexpr int kOpenFrames = 33;
  static constexpr int kCloseFrames = 20;

  ui::Node& delbtn;
  int cmd = 0;

  State state() const { return state_; }
  // From closed: starts opening. Other states are left alone.
  void open();
  // From open: starts closing; while opening: closes once open (cmd 1).
  void close();

 private:
  void opened();
  ui::Tweener& tween_;
  float size_;
  State state_ = State::Closed;
};

}  // namespace kelo
