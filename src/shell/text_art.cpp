// Text artwork shared by the screens: text nodes, bilingual nodes, the star mark.
#include "shell/text_art.h"

#include <cmath>

namespace kelo {
namespace art {

ui::Node& textNode(ui::Node& parent, std::string name, std::string text, ui::Rect box, float size, ui::Color color,
                   ui::Align align, ui::FontRole role) {
  ui::Node& n = parent.addNode(std::move(name));
  n.addText(std::move(text), box, size, color, align, role);
  return n;
}

ui::Node& bilingual(ui::Node& parent, std::string name, std::string en, std::string th, ui::Rect box, float size,
                    ui::Color color, ui::Align align, ui::FontRole role) {
  ui::Node& n = parent.make<Bilingual>(std::move(name));
  n.addFace().addText(std::move(en), box, size, color, align, role);
  n.addFace().addText(std::move(th), box, size, color, align, role);
  return n;
}

void showLanguage(ui::Node& node, int lang) {
  for (const auto& c : node.children()) {
    if (dynamic_cast<Bilingual*>(c.get())) c->setFace(lang + 1);
    showLanguage(*c, lang);
  }
  if (ui::Node* f = node.shownFace()) showLanguage(*f, lang);
}

std::vector<ui::Point> star(float cx, float cy, float outer, float inner) {
  std::vector<ui::Point> p;
  for (int i = 0; i < 10; ++i) {
    const float a = static_cast<float>(-3.14159265 / 2 + i * 3.14159265 / 5);
    const float r = i % 2 ? inner : outer;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

}  // namespace art

}  // namespace kelo
