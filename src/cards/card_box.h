// cardbox: one day box of the card screen: the head with the day and its totals, the item
// lines, and the foot.
#pragma once

#include <string_view>

#include "platform/display/node.h"

namespace kelo {

class Images;
class cardboxin;

class cardbox : public ui::Node {
  Images& images;

 public:
  explicit cardbox(Images& images);
  std::string_view className() const override { return "cardbox"; }

  // Box width; the origin is the top centre.
  static constexpr float kWidth = 967;
  static constexpr float kHeadHeight = 150;
  static constexpr float kFootHeight = 36;
  static constexpr float kGap = 24;  // below the foot, before the next box

  ui::Node& b1;  // head: txt1 day, txt2 and txt3 texts, txtn1 and txtn2 numbers
  ui::Node& b2;  // item lines
  ui::Node& b3;  // foot

  // Adds item line k (at y = 94 k in b2).
  cardboxin& addLine(int k);
  // Places the foot under the lines and draws the box's white back to fit; returns the height.
  float finish();

 private:
  ui::Node& back_;
  int lines_ = 0;
};

}  // namespace kelo
