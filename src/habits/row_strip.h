// RowStrip: a holder of rows that the finger drags along one axis; a short release is a tap on
// the pressed row, a longer one settles the holder (vertical lists glide or spring back to
// their ends, horizontal strips come to rest on a row).
#pragma once

#include <functional>

#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

struct AppState;

class RowStrip {
 public:
  struct Params {
    bool horizontal = false;
    float rest = 0;     // the holder's position with its first row in view
    float across = 0;   // the other coordinate, held while dragged
    float pitch = 100;  // rows stand this far apart
    int inView = 1;     // rows that fit the view without scrolling
    float pull = 100;   // how far the holder may be pulled past its ends
  };

  // The release listener is keyed by the holder, so it goes with the holder.
  RowStrip(const AppState& state, ui::Stage& stage, ui::Tweener& tween, ui::Node& holder, Params params);
  ~RowStrip();
  RowStrip(const RowStrip&) = delete;
  RowStrip& operator=(const RowStrip&) = delete;

  // Press on row `index`; `element` is the pressed part (the row's press area or its delete
  // button). The release anywhere ends the drag.
  void press(const ui::PointerEvent& event, int index, ui::Node* element);
  // The holder back to its rest position at once (an empty or rebuilt list).
  void reset();
  // Springs to the rest position when the rows fit the view, else towards the last rows.
  void showEnd();
  void settle();

  int count = 0;  // rows in the holder
  // A tap on row `index` at `element`.
  std::function<void(int index, ui::Node* element)> onTap;
  // Runs at the end of every release.
  std::function<void()> onRelease;

 private:
  void release();
  float position() const;
  float farEnd() const;  // the holder's position with its last rows in view
  void glide(float to, bool spring);

  const AppState& state;
  ui::Stage& stage;
  ui::Tweener& tween;
  ui::Node& holder_;
  Params p_;
  ui::Point grab_;
  float travel_ = 0;  // signed: positive towards larger coordinates
  int index_ = -1;
  ui::Node* element_ = nullptr;
};

}  // namespace kelo
