// Easing curves: a pure remap of progress t in [0, 1].
#pragma once

namespace ui {

enum class Ease { Linear, QuintIn, QuintOut, QuintInOut, BackIn, BackOut };

// Overshoot of the back eases.
inline constexpr float kBackOvershoot = 1.70158f;

float ease(Ease kind, float t);

}  // namespace ui
