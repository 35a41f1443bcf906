// cardselectinside: the card face with its seven faces by card type, and the back layer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cards/card_services.h"
#include "platform/display/node.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"

namespace kelo {

class cardselectinside : public ui::Node {
  CardServices services;

 public:
  // `shownScale`: the card's scale in its panel (which is scaled by MUL); the face chooses its
  // type and code sizes so that they read at that size on this device.
  explicit cardselectinside(const CardServices& services, float shownScale = 1);
  std::string_view className() const override { return "cardselectinside"; }

  // The card's size in its own units; its centre is the origin.
  static constexpr float kWidth = 967;
  static constexpr float kHeight = 610;
  // The QR code's smallest side on the screen, in pixels: two and a half pixels a module for
  // the codes of card ids (29 modules with their quiet zone), which a reader takes from the
  // screen also on the carousel's turned card. A press held on the code shows it large.
  static constexpr float kCodeMinPx = 72;

  const float shownScale;
  // The face's smallest text in its own units: what measures the type scale's smallest at
  // `shownScale` on this device, never under the artwork's caption size.
  float minText() const;
  // The QR code's side in its own units: 100, or more where 100 would draw it under kCodeMinPx.
  float codeSide() const;

  // Inputs set by the caller before it picks the face (face = card type + 1).
  std::string carduser;
  std::string cardVAL1, cardVAL2, cardVAL3;

  // The press area, and above it the back layer with buttons b1 to b4 and the main-card
  // badge `main`.
  ui::Node& darea;
  ui::Node& cover;

  // What the QR code of a card type holds for a card id; empty when the face has none.
  static std::string qrText(int cardType, const std::string& cardId);
  // The second piece of `id` split at every `separator` ("T00123" at "T" gives "00123");
  // empty when there is none.
  static std::string afterMark(const std::string& id, std::string_view separator);

 private:
  void buildBlank(ui::Node& face);
  void buildIdOnly(ui::Node& face);
  void buildStudent(ui::Node& face);
  void buildStaff(ui::Node& face);
  void buildUser(ui::Node& face);
  ui::Node& buildCover();
  // Draws face `face` (1 to 7) unless it was drawn for the present type size.
  void build(int face);
  void setup(int face);
  void showCode(ui::Node& face, const std::string& text);
  // A text node of the face whose texts from the server are fitted to its box at `size`,
  // shrinking to minText() before they are cut.
  // With `lines` above 1 the text wraps onto as many lines of the box before it shrinks.
  ui::Node& fitted(ui::Node& face, std::string name, ui::Rect box, float size, ui::Color color,
                   ui::FontRole role = ui::FontRole::Bold, int lines = 1);
  void fit(ui::Node& face, const char* name, std::string text);

  std::array<float, 7> builtFor_{};  // the minText() each face was drawn for; 0: not drawn
  // The size each fitted text is drawn at, each code box's side and the photo box's scale.
  std::unordered_map<const ui::Node*, float> sizeOf_;
  std::unordered_map<const ui::Node*, int> linesOf_;
};

}  // namespace kelo
