// A node's plane on the stage, turned in depth through the stage's perspective.
#include "plane_projection.h"

#include <algorithm>
#include <cmath>

namespace runtime {
namespace {

// Works out where a node's flat plane lands on the stage, as a 3 × 3 matrix. An unturned node
// needs only its affine transform followed by its parent's. For a node turned in depth, the two
// scaled axes are rotated in 3D and their depth goes into the w column, which produces the
// perspective. The parent's matrix has to be known first.
constexpr double kPi = 3.14159265358979323846;

Projective affineOf(const ui::Transform& t) { return Projective{{t.a, t.b, 0, t.c, t.d, 0, t.tx, t.ty, 1}}; }

}  // namespace

Projective Projective::then(const Projective& n) const {
  Projective r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Points are row vectors, so this matrix stands on the left and acts before `n`.
      r.m[i * 3 + j] = m[i * 3] * n.m[j] + m[i * 3 + 1] * n.m[3 + j] + m[i * 3 + 2] * n.m[6 + j];
    }
  }
  return r;
}

Projective nodeProjection(const ui::Node& node, const Projective& parent, const ui::Stage& stage) {
  if (node.rotationX == 0 && node.rotationY == 0)
    return affineOf(ui::Transform::of(node.x, node.y, node.scaleX, node.scaleY, node.rotation)).then(parent);
  const double ax = node.rotationX * kPi / 180, ay = node.rotationY * kPi / 180, az = node.rotation * kPi / 180;
  auto turn = [&](double px, double py) {
    double x = px, y = py, z = 0;
    const double y1 = y * std::cos(ax) - z * std::sin(ax), z1 = y * std::sin(ax) + z * std::cos(ax);
    y = y1;
    z = z1;
    const double x2 = x * std::cos(ay) + z * std::sin(ay), z2 = -x * std::sin(ay) + z * std::cos(ay);
    x = x2;
    z = z2;
    const double x3 = x * std::cos(az) - y * std::sin(az), y3 = x * std::sin(az) + y * std::cos(az);
    return std::array<double, 3>{x3, y3, z};
  };
  const auto e1 = turn(node.scaleX, 0);
  const auto e2 = turn(0, node.scaleY);
  const double fov = std::clamp(static_cast<double>(stage.fieldOfView), 0.1, 179.0) * kPi / 180;
  // The distance at which half the stage width fills half the angle: 640 wide at 90 degrees gives
  // 320 / tan 45° = 320.
  const double focal = std::max(1.0, static_cast<double>(stage.width()) / 2 / std::tan(fov / 2));
  const bool flat = parent.affine();
  // Under a projected parent the work is done in the parent's own space, and its matrix is applied
  // at the end.
  const Projective place = flat ? parent : Projective{};
  const auto map = [&](double x, double y) {
    return std::array<double, 2>{place.m[0] * x + place.m[3] * y + place.m[6], place.m[1] * x + place.m[4] * y + place.m[7]};
  };
  // The root of the determinant is the parent's mean scale, which brings depth into stage units.
  const double depthScale = std::sqrt(std::fabs(place.m[0] * place.m[4] - place.m[3] * place.m[1]));
  const auto origin = map(node.x, node.y);
  const std::array<double, 2> centre = flat ? std::array<double, 2>{stage.projectionCenter.x, stage.projectionCenter.y}
                                            : origin;
  auto column = [&](const std::array<double, 3>& e) {
    const auto p = map(node.x + e[0], node.y + e[1]);
    // Adding centre × z makes the division by w shrink distances from the centre, not from (0, 0).
    const double z = e[2] * depthScale / focal;
    return std::array<double, 3>{p[0] - origin[0] + centre[0] * z, p[1] - origin[1] + centre[1] * z, z};
  };
  const auto c1 = column(e1);
  const auto c2 = column(e2);
  const Projective projected{{c1[0], c1[1], c1[2], c2[0], c2[1], c2[2], origin[0], origin[1], 1}};
  return flat ? projected : projected.then(parent);
}

}  // namespace runtime
