// Drawing helpers shared by the account artwork.
#include "account/art_shapes.h"

#include <cmath>
#include <vector>

#include "shell/theme.h"

namespace kelo::account_art {

// Builds small pictures out of filled rectangles, ellipses and polygons on a node. Later shapes
// cover earlier ones, so shadows are added before the card, and a hole is painted in its own
// colour instead of being cut out. The text helpers create missing faces before they write to one,
// with English on face 1 and Thai on face 2.
void addCard(ui::Node& n, ui::Rect r, float radius, ui::Color fill) {
  n.addRect({r.x - 2, r.y + 4, r.w + 4, r.h + 6}, ui::Color::rgb(0x000000, 12), radius + 2);
  n.addRect({r.x, r.y + 3, r.w, r.h}, theme::kShadow, radius);
  n.addRect(r, fill, radius);
}

void addCheck(ui::Node& n, float cx, float cy, float s, ui::Color color) {
  const float k = s / 32;
  // Outline on a grid where `s` = 32 gives scale 1. With `s` = 28, k is 0.875 and the point (10,
  // -13) lands at (8.75, -11.375) from the centre.
  const std::vector<ui::Point> unit = {{-14, 0}, {-9, -5}, {-4, 1}, {10, -13}, {15, -8}, {-4, 11}};
  std::vector<ui::Point> pts;
  for (const ui::Point& p : unit) pts.push_back({cx + p.x * k, cy + p.y * k});
  n.addPolygon(std::move(pts), color);
}

void addStar(ui::Node& n, float cx, float cy, float r, ui::Color color) {
  std::vector<ui::Point> pts;
  // Ten points 36 degrees apart, starting straight up: even ones on the outer radius, odd ones at
  // 0.45 of it, so r = 42 gives inner points at 18.9.
  for (int i = 0; i < 10; ++i) {
    const float rr = i % 2 == 0 ? r : r * 0.45f;
    const float a = -3.14159265f / 2 + i * 3.14159265f / 5;
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  n.addPolygon(std::move(pts), color);
}

void addLock(ui::Node& n, float cx, float cy, ui::Color color, ui::Color hole) {
  n.addEllipse({cx - 19, cy - 34, 38, 44}, color);
  // Turns the ellipse below it into a ring, the shackle; the body added next covers the ring's
  // lower part.
  n.addEllipse({cx - 11, cy - 26, 22, 32}, hole);
  n.addRect({cx - 26, cy - 10, 52, 40}, color, 8);
  n.addEllipse({cx - 6, cy + 2, 12, 12}, hole);
  n.addRect({cx - 3, cy + 10, 6, 12}, hole);
}

ui::Text& addFaceText(ui::Node& n, int face, const std::string& text, ui::Rect box, float size, ui::Color color,
                      ui::Align align, ui::FontRole role) {
  while (n.faceCount() < face) n.addFace();
  // Faces count from 1, so the loop above has made this one exist.
  return n.faceNode(face)->addText(text, box, size, color, align, role);
}

void addBilingual(ui::Node& n, const std::string& en, const std::string& th, ui::Rect box, float size, ui::Color color,
                  ui::Align align, ui::FontRole role) {
  addFaceText(n, 1, en, box, size, color, align, role);
  addFaceText(n, 2, th, box, size, color, align, role);
}

}  // namespace kelo::account_art
