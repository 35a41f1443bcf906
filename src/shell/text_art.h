// Text artwork shared by the screens: text nodes, bilingual nodes, the star mark.
#pragma once

#include <string>
#include <vector>

#include "platform/display/node.h"
#include "platform/display/stage.h"

namespace kelo {
namespace art {

// A node holding one text run.
ui::Node& textNode(ui::Node& parent, std::string name, std::string text, ui::Rect box, float size, ui::Color color,
                   ui::Align align = ui::Align::Left, ui::FontRole role = ui::FontRole::Regular);
// A text in English (face 1) and Thai (face 2).
class Bilingual : public ui::Node {
 public:
  using ui::Node::Node;
};

// A Bilingual node, each face one text run.
ui::Node& bilingual(ui::Node& parent, std::string name, std::string en, std::string th, ui::Rect box, float size,
                    ui::Color color, ui::Align align = ui::Align::Left, ui::FontRole role = ui::FontRole::Bold);
// Marks every text run of `node` and of its faces as body text (the main reading text of a
// row, a paragraph or a message); returns `node`.
ui::Node& body(ui::Node& node);
// Sets the first text run of `node` to `text` at `size` and fits it to its box on one line:
// the size shrinks, not below `minSize` (the type scale's smallest, Layout::pt(kMinPt); for
// body text the body's smallest, kBodyMinPt), then the text is cut with an ellipsis. For every text from the server in
// a fixed box.
void fitText(ui::Node& node, const ui::Stage& stage, std::string text, float size, float minSize);
// Gives every text run of `node` the box `box` and the size `size` (a build from the type scale).
void restyle(ui::Node& node, ui::Rect box, float size);
// Shows face LANG + 1 on every bilingual node below `node`.
void showLanguage(ui::Node& node, int lang);
// Corners of a five-pointed star.
std::vector<ui::Point> star(float cx, float cy, float outer, float inner);

}  // namespace art

}  // namespace kelo
