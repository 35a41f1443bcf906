// CardListRow: one row of the card screen's selector list (a `cardlist` row): a small card
// face, the holder's name, the card id and the amount; or the add row.
#pragma once

#include <string_view>

#include "cards/card_services.h"
#include "platform/display/node.h"

namespace kelo {

class cardselect;

class CardListRow : public ui::Node {
  CardServices services;

 public:
  // `height`: the row's pitch, at least kHeight (taller where the device's press area asks).
  CardListRow(const CardServices& services, bool addRow, float height = kHeight);
  std::string_view className() const override { return "cardlist"; }

  // Row size; the origin is the top centre.
  static constexpr float kWidth = 967;
  static constexpr float kHeight = 150;

  const bool addRow;
  int index = -1;  // the card record shown, in list order
  ui::Node& darea;
  ui::Node& l;      // highlight
  ui::Node& cover;  // row cover, hidden
  cardselect& card;
  ui::Node& nametxt;
  ui::Node& idtxt;
  ui::Node& amtxt;

  // Sets the sizes of the add row's texts for the device at hand.
  void sizeTexts();
};

// The closing piece under the list: a soft shadow along its foot.
class CardListShadow : public ui::Node {
 public:
  CardListShadow();
  std::string_view className() const override { return "cardlistsha"; }
};

}  // namespace kelo
