// Attendance artwork: the type scale of the screen, category colours and names, helpers.
#include "attendance/attendance_art.h"

#include <algorithm>
#include <cmath>

#include "shell/layout.h"
#include "shell/theme.h"

namespace kelo::attendance_art {
namespace {

// One row of category artwork: the colour with the English and Thai names that belong to it.
struct Category {
  ui::Color colour;
  const char* en;
  const char* th;
};

// Indexed directly by category number, so the row order is part of the contract. The last row, at
// index kCategoryArt, is the fallback; a new category goes before it and kCategoryArt grows with
// it.
const Category kCategories[] = {
    {theme::kGood, "Arrived", "มาเรียน"}, {ui::Color::rgb(0x1F6F8B), "In and out", "เข้า-ออก"},
    {theme::kWarn, "Late", "มาสาย"},     {ui::Color::rgb(0x6A4C9C), "On leave", "ลา"},
    {theme::kBad, "Absent", "ขาดเรียน"},  {ui::Color::rgb(0x546E7A), "Other", "อื่น ๆ"},
};

// Maps a number outside 0 to 4, such as -1 or 7, to row 5, so the array is not read out of bounds.
const Category& of(int category) {
  return kCategories[category >= 0 && category < kCategoryArt ? category : kCategoryArt];
}

}  // namespace

float Sizes::rowPitch() const { return std::max(150.f, std::ceil(target)); }
float Sizes::boxHead() const { return std::max(68.f, std::ceil(target)); }
// A small size of 40 needs 52 units; at 30 the text needs only 39, so the floor of 49 holds.
float Sizes::linePitch() const { return std::max(49.f, std::ceil(small * 1.3f)); }

Sizes sizesFor(const Layout& layout) {
  Sizes s;
  s.title = layout.pt(theme::kTitlePt);
  s.heading = layout.pt(theme::kHeadingPt);
  s.body = layout.pt(theme::kBodyPt);
  s.small = layout.pt(theme::kSmallPt);
  s.min = layout.pt(theme::kMinPt);
  s.target = layout.minTarget();
  return s;
}

ui::Color categoryColour(int category) { return of(category).colour; }
const char* categoryEn(int category) { return of(category).en; }
const char* categoryTh(int category) { return of(category).th; }
// Faces count from 1: category 0 gives face 1, category 4 gives 5, and any other number gives 6.
int categoryFace(int category) { return category >= 0 && category < kCategoryArt ? category + 1 : kCategoryArt + 1; }

// The run starts empty, so the caller sets its text afterwards. The node takes no touches itself.
ui::Node& text(ui::Node& parent, std::string name, ui::Rect box, float size, ui::Color color, ui::Align align,
               bool bold) {
  ui::Node& n = parent.addNode(std::move(name));
  n.addText("", box, size, color, align, bold ? ui::FontRole::Bold : ui::FontRole::Regular);
  n.touchable = false;
  return n;
}

// Traces the outline as six points, with `size` as half the width. For size 20 pointing down, the
// arms start 5 above cy and the tip lies 7 below it; `s` mirrors the y offsets for up.
void chevron(ui::Node& node, float cx, float cy, float size, ui::Color color, bool up) {
  const float h = size / 2;
  const float t = size / 5;
  const float s = up ? -1.f : 1.f;
  node.addPolygon({{cx - size, cy - s * h / 2},
                   {cx - size + t, cy - s * (h / 2 + t)},
                   {cx, cy + s * (h / 2 - t)},
                   {cx + size - t, cy - s * (h / 2 + t)},
                   {cx + size, cy - s * h / 2},
                   {cx, cy + s * (h / 2 + t / 2)}},
                  color);
}

}  // namespace kelo::attendance_art
