// Card texts: sizing the text runs of a node and its faces.
#include "cards/card_text.h"

#include <cmath>

#include "platform/display/stage.h"
#include "shell/chrome_art.h"
#include "shell/layout.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo::card_text {

// Sets type sizes on the text runs of a node, either directly or by shrinking until the text fits
// its box. The fitting functions turn points into units through the layout and use kMinPt as their
// floor. setSize and fitLabel also descend into a node's faces, while fitLines works on the first
// text run of the node itself.
void setSize(ui::Node& node, float size) {
  for (ui::Drawable& d : node.content.edit()) {
    if (auto* t = std::get_if<ui::Text>(&d)) t->size = size;
  }
  for (int f = 1; f <= node.faceCount(); ++f) setSize(*node.faceNode(f), size);
}

void fit(const Layout& layout, ui::Stage& stage, ui::Node& node, std::string text, float points) {
  art::fitText(node, stage, std::move(text), layout.pt(points), layout.pt(theme::kMinPt));
}

void fitLines(const Layout& layout, ui::Stage& stage, ui::Node& node, std::string text, float points) {
  art::setText(node, std::move(text));
  ui::Text* run = nullptr;
  for (ui::Drawable& d : node.content.edit()) {
    if ((run = std::get_if<ui::Text>(&d))) break;
  }
  if (!run || run->box.w <= 0) return;
  // Lines break at words: a tenth more than the text's one-line width allows for the breaks.
  constexpr float kLine = 1.3f;
  const float least = layout.pt(theme::kMinPt);
  // Steps down by a twelfth of the smallest size; the 0.01 margin lets that smallest size be tried
  // despite rounding.
  for (float size = layout.pt(points); size >= least - 0.01f; size -= least / 12) {
    run->size = std::max(size, least);
    // A text 500 wide in a box 300 wide gives 550 / 300, so 2 lines; at size 30 they need 2 * 30 *
    // 1.3 = 78 units of height.
    const float lines = std::ceil(stage.textWidth(*run) * 1.1f / run->box.w);
    if (lines * run->size * kLine <= run->box.h) return;
  }
  // Even the smallest size was too tall; the text keeps it and is not cut here.
  run->size = least;
}

void fitLabel(const Layout& layout, ui::Stage& stage, ui::Node& node, float points) {
  const float least = layout.pt(theme::kMinPt);
  for (ui::Drawable& d : node.content.edit()) {
    auto* run = std::get_if<ui::Text>(&d);
    if (!run || run->box.w <= 0) continue;
    run->wrap = false;
    for (run->size = layout.pt(points); run->size > least && stage.textWidth(*run) > run->box.w;) {
      run->size = std::max(least, run->size - least / 12);
    }
    // Wrapping comes back only if the run is still too wide after shrinking. Runs and faces are
    // fitted one by one, so two languages can end at different sizes.
    run->wrap = stage.textWidth(*run) > run->box.w;
  }
  for (int f = 1; f <= node.faceCount(); ++f) fitLabel(layout, stage, *node.faceNode(f), points);
}

}  // namespace kelo::card_text
