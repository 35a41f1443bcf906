// Easing curves.
#include "platform/display/ease.h"

namespace ui {

// Remaps progress to eased progress, pinning the ends to exactly 0 and 1; between them the back
// curves leave that range, with BackIn about -0.088 and BackOut about 1.088 at t = 0.5.
float ease(Ease kind, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = kBackOvershoot;
  switch (kind) {
    case Ease::Linear:
      return t;
    case Ease::QuintIn:
      return t * t * t * t * t;
    case Ease::QuintOut: {
      const float u = t - 1;
      return u * u * u * u * u + 1;
    }
    case Ease::QuintInOut: {
      // Both halves meet at 0.5.
      if (t < 0.5f) return 16 * t * t * t * t * t;
      const float u = 2 * t - 2;
      return 0.5f * (u * u * u * u * u + 2);
    }
    case Ease::BackIn:
      return t * t * ((s + 1) * t - s);
    case Ease::BackOut: {
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
  }
  return t;
}

}  // namespace ui
