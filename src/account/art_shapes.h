// Drawing helpers shared by the account artwork: cards with shadows, icons, bilingual texts.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace kelo::account_art {

// A white rounded card with a soft shadow under it.
void addCard(ui::Node& n, ui::Rect r, float radius, ui::Color fill);
// A thick check mark centred on (cx, cy), `s` design units across.
void addCheck(ui::Node& n, float cx, float cy, float s, ui::Color color);
// A five-pointed star centred on (cx, cy) with outer radius `r`.
void addStar(ui::Node& n, float cx, float cy, float r, ui::Color color);
// A closed padlock centred on (cx, cy), about 60 units tall; `hole` is the keyhole colour.
void addLock(ui::Node& n, float cx, float cy, ui::Color color, ui::Color hole);
// Gives `n` an English face (1) and a Thai face (2), each one text in `box`.
void addBilingual(ui::Node& n, const std::string& en, const std::string& th, ui::Rect box, float size, ui::Color color,
                  ui::Align align = ui::Align::Center, ui::FontRole role = ui::FontRole::Regular);
// Adds one text to face `face` of `n`.
ui::Text& addFaceText(ui::Node& n, int face, const std::string& text, ui::Rect box, float size, ui::Color color,
                      ui::Align align = ui::Align::Center, ui::FontRole role = ui::FontRole::Regular);

}  // namespace kelo::account_art
