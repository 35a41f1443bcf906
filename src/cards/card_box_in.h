// cardboxin: one item line of a card screen day box: icon, two texts and the cost mark.
#pragma once

#include <string>
#include <string_view>

#include "platform/display/node.h"
#include "platform/display/stage.h"

namespace kelo {

class Images;

class cardboxin : public ui::Node {
  Images& images;

 public:
  explicit cardboxin(Images& images);
  std::string_view className() const override { return "cardboxin"; }

  // Line size in its own units; the origin is the top-left corner.
  static constexpr float kWidth = 887;
  static constexpr float kHeight = 94;

  ui::Node& imgplace;
  ui::Node& txt1;  // main text (the item)
  ui::Node& txt2;  // secondary text
  // Face 1: no cost; face 2: a cost, its text in `cost/txt`.
  ui::Node& cost;

  // Loads item icon `id` into the icon box (80 x 80, quiet style).
  void ShowIcon(const std::string& id);
  // Places the two fitted texts: one above the other where both rows fit the line's height,
  // else side by side in one row, the secondary at the row's right end and the main text cut
  // before it at its own size.
  void arrangeTexts(const ui::Stage& stage);
};

}  // namespace kelo
