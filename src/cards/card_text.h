// Card texts: type sizes set when the card screen is built, once the device's scale is known.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace ui {
class Stage;
}
namespace kelo {
class Layout;
}

namespace kelo::card_text {

// Sets the size of every text run of `node` and of its faces (a bilingual text's two looks).
void setSize(ui::Node& node, float size);
// A text from the server in its fixed box: `points` on this device, shrunk within the type
// scale and then cut with an ellipsis where it does not fit (the shell's fitText).
void fit(const Layout& layout, ui::Stage& stage, ui::Node& node, std::string text, float points);
// A wrapped text from the server in its fixed box: `points` on this device, shrunk within
// the type scale while its lines would not fit the box's height.
void fitLines(const Layout& layout, ui::Stage& stage, ui::Node& node, std::string text, float points);
// A label of the artwork in its box, on every face: `points` on this device, shrunk within the
// type scale to one line, or broken into lines at the smallest size.
void fitLabel(const Layout& layout, ui::Stage& stage, ui::Node& node, float points);

}  // namespace kelo::card_text
