// Give-habit artwork: the buttons, lock covers, notices and rows of the give-habit panel and
// its pickers, with text sizes in the device's own units.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace ui {
class Stage;
}

namespace kelo {

class Layout;

namespace give_art {

// The panel's frame in design units around its centre.
inline constexpr float kHalfW = 480;
inline constexpr float kTop = -700;
inline constexpr float kBottom = 700;

// A button in `r`: a red (or, with `light`, white) rounded card with an English and a Thai
// label, and its highlight `l` at 0 opacity.
void drawButton(const Layout& layout, ui::Stage& stage, ui::Node& n, ui::Rect r, const char* en, const char* th,
                bool light = false);
// A header button in `r`: its glyph alone on the header (no card, so nothing of it shows
// beside a picker laid over the panel), and a round highlight `l` at 0 opacity.
void drawHeaderButton(const Layout& layout, ui::Node& n, ui::Rect r, const char* glyph);
// A finger-high press area around `r` (at least Layout::minTarget high, centred on it).
ui::Rect pressArea(const Layout& layout, ui::Rect r);
// A lock cover over `r` and its press area: while shown it takes the presses meant for the
// control beneath.
void lockCover(const Layout& layout, ui::Node& n, ui::Rect r);
// A bilingual notice centred in `r`.
void notice(const Layout& layout, ui::Node& n, ui::Rect r, const char* en, const char* th);
// A text run for server or counter text; fitted later with art::fitText.
ui::Node& label(const Layout& layout, ui::Node& parent, const char* name, ui::Rect box, float pt, ui::Color color,
                ui::Align align = ui::Align::Left, bool bold = false);
// The same text run on `n` itself (counters and texts the panel owns by name).
void ownText(const Layout& layout, ui::Node& n, ui::Rect box, float pt, ui::Color color,
             ui::Align align = ui::Align::Left, bool bold = false);
// A row's highlight `l` over `r`, and its press area `cdarea` at least a finger high.
void rowPress(const Layout& layout, ui::Node& row, ui::Rect r);
// A row's tick mark `se`, a red disc with a white check, centred on (cx, cy); hidden.
void tick(ui::Node& row, float cx, float cy);
// A student photo holder `pf` (110 x 155 scaled to `height`) at (x, y), holding `imgplace`.
ui::Node& photoHolder(ui::Node& row, float x, float y, float height, float photoH = 155);
// A habit banner holder `name` of `w` x `h` at (x, y), on a light tint.
ui::Node& bannerHolder(ui::Node& row, const char* name, ui::Rect r);
// The category icon of a category tile, drawn in code: a disc in the category's colour with
// its number in `textSize`; good categories (5 to 8) green, bad ones red.
void categoryMark(ui::Node& n, int category, float size, float textSize);

}  // namespace give_art
}  // namespace kelo
