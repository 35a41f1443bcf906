// First screen artwork: backdrop, logo, the three welcome pages and the sign-in button list.
#pragma once

#include <array>

#include "platform/display/node.h"

namespace kelo::account_art {

// Resting x of a page's text elements and picture, in the pages' own coordinates.
inline constexpr float kPageTextX = -478;
inline constexpr float kPagePictureX = 0;
inline constexpr int kPageTexts = 6;
inline constexpr int kPages = 3;
inline constexpr int kSignInButtons = 4;
inline constexpr float kLeastPageText = 34;    // the feature lines
inline constexpr float kSubtitleText = 36;     // the line under a page's title
inline constexpr float kLeastButtonText = 36;  // the alternative panel's note
inline constexpr float kButtonHeight = 132;

// The parts of the first screen that its operations move.
struct FirstScreenParts {
  ui::Node* logo = nullptr;
  ui::Node* pages = nullptr;
  ui::Node* area = nullptr;  // drag area that takes the swipes
  ui::Node* l = nullptr;
  std::array<std::array<ui::Node*, kPageTexts>, kPages> texts{};
  std::array<ui::Node*, kPages> pictures{};
  std::array<ui::Node*, kPages> dots{};
  ui::Node* btnlist = nullptr;
  ui::Node* btnlabels = nullptr;
  std::array<ui::Node*, kSignInButtons> buttons{};
  ui::Node* over = nullptr;
  ui::Node* overlabels = nullptr;
  ui::Node* overbutton = nullptr;
};

// Builds the artwork into `firstscreen` (children `backdrop`, `logo`, `pages`, `btnlist`).
// Texts have an English face (1) and a Thai face (2); dots a plain (1) and a current (2) face.
FirstScreenParts buildFirstScreen(ui::Node& firstscreen);

// Draws the pages' texts under their titles (their reading text) `scale` times their drawn
// size: the lines spaced to match, the feature column widened or narrowed about the page's
// centre line, so that its longest line stays centred.
void sizeReadingText(const FirstScreenParts& parts, float scale);

// Places each page's picture and text block in the band from `top` to `bottom` (the pages'
// coordinates), centred; a short band shrinks the pictures. `reading`: the scale given to sizeReadingText.
void fitPages(const FirstScreenParts& parts, float top, float bottom, float reading);

}  // namespace kelo::account_art
