// Where a node's plane lands on the stage: its place, scale and turn, and for a node turned in
// depth the stage's perspective, as both runtimes' renderers draw it.
#pragma once

#include <array>

#include "platform/display/stage.h"

namespace runtime {

// A plane's projective transform (x, y, 1) -> (x', y', w), as rows of a 3 × 3 matrix applied
// to a row vector: x' = m[0] x + m[3] y + m[6], y' = m[1] x + m[4] y + m[7], w = m[2] x + m[5] y + m[8].
struct Projective {
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool affine() const { return m[2] == 0 && m[5] == 0 && m[8] == 1; }
  // This transform, then `next`.
  Projective then(const Projective& next) const;
};

// The node's transform on the stage under its parent's. A node turned about x or y has its
// plane turned in 3D about its origin (scale, then about x, y and z) and seen through the
// stage's perspective; under an affine parent the perspective applies on the stage, under a
// projected one in the parent's own space about the node.
Projective nodeProjection(const ui::Node& node, const Projective& parent, const ui::Stage& stage);

}  // namespace runtime
