// Card texts: type sizes set when the card screen is built, once the device's scale is known.
#pragma once

#include "platform/display/node.h"

namespace kelo::card_text {

// Sets the size of every text run of `node` and of its faces (a bilingual text's two looks).
void setSize(ui::Node& node, float size);

}  // namespace kelo::card_text
