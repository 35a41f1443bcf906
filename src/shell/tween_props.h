// To: a chainable builder of tween targets, `To().y(300).alpha(1)`.
#pragma once

#include "platform/display/tweener.h"

namespace kelo {

struct To {
  ui::Props p;
  To& x(float v) {
    p.x = v;
    return *this;
  }
  To& y(float v) {
    p.y = v;
    return *this;
  }
  To& alpha(float v) {
    p.alpha = v;
    return *this;
  }
  To& scale(float v) {
    p.scaleX = v;
    p.scaleY = v;
    return *this;
  }
  operator ui::Props() const { return p; }  // NOLINT: used where a Props is expected
};

}  // namespace kelo
