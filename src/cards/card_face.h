// cardselectinside: the card face with its seven faces by card type, and the back layer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/node.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"

namespace kelo {

class AppShell;

class cardselectinside : public ui::Node {
  AppShell& app;

 public:
  explicit cardselectinside(AppShell& app);
  std::string_view className() const override { return "cardselectinside"; }

  // The card's size in its own units; its centre is the origin.
  static constexpr float kWidth = 967;
  static constexpr float kHeight = 610;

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
  // Draws face `face` (1 to 7) unless it was drawn before.
  void build(int face);
  void setup(int face);
  void showCode(ui::Node& face, const std::string& text);

  std::array<bool, 7> built_{};
};

}  // namespace kelo
