// Card texts: sizing the text runs of a node and its faces.
#include "cards/card_text.h"

#include "shell/app_shell.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo::card_text {

void setSize(ui::Node& node, float size) {
  for (ui::Drawable& d : node.content) {
    if (auto* t = std::get_if<ui::Text>(&d)) t->size = size;
  }
  for (int f = 1; f <= node.faceCount(); ++f) setSize(*node.faceNode(f), size);
}

void fit(AppShell& app, ui::Node& node, std::string text, float points) {
  art::fitText(node, app.stage, std::move(text), app.layout.pt(points), app.layout.pt(theme::kMinPt));
}

}  // namespace kelo::card_text
