// Attendance artwork shared by the screen's panels: sizes of the type scale, category colours
// and names, and small drawing helpers.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace kelo {

class Layout;

namespace attendance_art {

// Text sizes and press areas in design units for the device at hand (Layout::pt), with the
// pitches that hold them.
struct Sizes {
  float title = 0;
  float heading = 0;
  float body = 0;
  float small = 0;
  float min = 0;            // the smallest size a server text may shrink to
  float target = 0;         // the smallest press area
  float rowPitch() const;   // selector rows: 150, or more to hold a press area
  float boxHead() const;    // a closed category box: 68, or more to hold a press area
  float linePitch() const;  // a box line: 49, or more to hold its text
  bool operator==(const Sizes&) const = default;
};
Sizes sizesFor(const Layout& layout);

// Categories with artwork of their own; any other shows the general one.
inline constexpr int kCategoryArt = 5;
ui::Color categoryColour(int category);
const char* categoryEn(int category);
const char* categoryTh(int category);
// The face of a category (faces 1 .. kCategoryArt + 1).
int categoryFace(int category);

// A text node of one run, wrapping off.
ui::Node& text(ui::Node& parent, std::string name, ui::Rect box, float size, ui::Color color,
               ui::Align align = ui::Align::Left, bool bold = false);
// A chevron pointing down (open = false) or up, centred at (cx, cy).
void chevron(ui::Node& node, float cx, float cy, float size, ui::Color color, bool up);

}  // namespace attendance_art
}  // namespace kelo
