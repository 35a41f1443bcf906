// Card texts: sizing the text runs of a node and its faces.
#include "cards/card_text.h"

namespace kelo::card_text {

void setSize(ui::Node& node, float size) {
  for (ui::Drawable& d : node.content) {
    if (auto* t = std::get_if<ui::Text>(&d)) t->size = size;
  }
  for (int f = 1; f <= node.faceCount(); ++f) setSize(*node.faceNode(f), size);
}

}  // namespace kelo::card_text
