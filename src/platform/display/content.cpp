// Boxes and hit tests of drawables; the masked face of a text field.
#include "platform/display/content.h"

namespace ui {

// Works out the boxes and hit areas of drawables, and the text that a field displays. boxOf()
// picks the box by drawable type; node bounds and hit tests build on these results. A polygon's
// box comes from its corners, and one without corners has an empty box.
Rect Shape::box() const {
  if (kind != ShapeKind::Polygon) return rect;
  if (points.empty()) return {};
  float l = points[0].x, t = points[0].y, r = l, b = t;
  for (const Point& p : points) {
    l = std::min(l, p.x);
    t = std::min(t, p.y);
    r = std::max(r, p.x);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

bool Shape::contains(Point p) const {
  switch (kind) {
    case ShapeKind::Ellipse: {
      if (rect.w <= 0 || rect.h <= 0) return false;
      const float dx = (p.x - (rect.x + rect.w / 2)) / (rect.w / 2);
      const float dy = (p.y - (rect.y + rect.h / 2)) / (rect.h / 2);
      return dx * dx + dy * dy <= 1.0f;
    }
    case ShapeKind::Polygon: {
      // Even-odd crossing test.
      bool inside = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // An edge counts only when its ends lie on different sides of p.y, so horizontal edges
        // drop out and the division never meets a zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
      }
      return inside;
    }
    default:
      // Rounded corners are ignored: the whole rectangle takes the hit.
      return rect.w > 0 && rect.h > 0 && rect.contains(p);
  }
}

Rect Bitmap::box() const {
  if (!rect.empty() || !image) return rect;
  return {0, 0, static_cast<float>(image->width), static_cast<float>(image->height)};
}

Rect boxOf(const Drawable& drawable) {
  if (const auto* s = std::get_if<Shape>(&drawable)) return s->box();
  if (const auto* t = std::get_if<Text>(&drawable)) return t->box;
  return std::get<Bitmap>(drawable).box();
}

std::string TextField::shown() const {
  if (!masked) return text;
  std::string out;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, giving one bullet per code point: a
    // three-byte Thai letter yields one.
    if ((c & 0xC0) != 0x80) out += "\u2022";
  }
  return out;
}

}  // namespace ui
