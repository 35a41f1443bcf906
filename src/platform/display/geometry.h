// Points, rectangles, colours and 2D transforms of the display engine.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

// Holds the value types that layout, drawing and hit testing share. Transforms carry points and
// rectangles from a node's space to its parent's, and their inverses carry touches back down.
struct Point {
  float x = 0;
  float y = 0;
};

struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  // Empty needs both sides at zero or less, so a flat line such as 100 by 0 still counts in
  // united().
  bool empty() const { return w <= 0 && h <= 0; }
  // All four edges are inside, so two touching rectangles both hold a point on their common edge.
  bool contains(Point p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  // Smallest rectangle holding both; an empty rectangle adds nothing.
  Rect united(const Rect& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    const float l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  static constexpr Color rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
    // The casts keep the low byte of each shift: 0xFF8000 gives 255, 128, 0.
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            alpha};
  }
  bool transparent() const { return a == 0; }
};

// Affine 2D transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Transform of(float x, float y, float scaleX, float scaleY, float rotationDeg) {
    // Skips the trigonometry and keeps the off-diagonal terms exactly zero for unrotated nodes.
    if (rotationDeg == 0) return {scaleX, 0, 0, scaleY, x, y};
    const float r = rotationDeg * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then moves: at 90 degrees and scale 2, point (1, 0) lands at (x,
    // y + 2).
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
  }
  // This transform applied after `inner`.
  Transform operator*(const Transform& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
  }
  Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Transform inverted() const {
    const float det = a * d - b * c;
    // A flat transform has no inverse; the all-zero result maps every point to (0, 0), so callers
    // must test for this case themselves.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  Rect map(const Rect& r) const {
    // Under rotation any corner can become the outermost, so all four are mapped and the result is
    // their upright enclosing box, which can be larger than the turned shape.
    const Point p[4] = {map(Point{r.x, r.y}), map(Point{r.right(), r.y}), map(Point{r.x, r.bottom()}),
                        map(Point{r.right(), r.bottom()})};
    float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
      l = std::min(l, q.x);
      t = std::min(t, q.y);
      rr = std::max(rr, q.x);
      bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
};

}  // namespace ui
