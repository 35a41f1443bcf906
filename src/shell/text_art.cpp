// Text artwork shared by the screens: text nodes, bilingual nodes, the star mark.
#include "shell/text_art.h"

#include <algorithm>
#include <cmath>

#include "shell/theme.h"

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

ui::Node& body(ui::Node& node) {
  auto mark = [](ui::Node& n) {
    for (ui::Drawable& d : n.content.edit()) {
      if (auto* t = std::get_if<ui::Text>(&d)) t->body = true;
    }
    if (ui::TextField* f = n.field()) f->style.body = true;
  };
  mark(node);
  for (int i = 1; i <= node.faceCount(); ++i) mark(*node.faceNode(i));
  return node;
}

namespace {

constexpr const char* kEllipsis = "\u2026";

// Places where a UTF-8 text may be cut: before a character that is not a Thai mark above
// or below its letter (which never stands alone).
std::vector<std::size_t> cutPlaces(const std::string& text) {
  std::vector<std::size_t> places;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) == 0x80) continue;
    if (b == 0xE0 && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]), c = static_cast<unsigned char>(text[i + 2]);
      if (b1 == 0xB8 && (c == 0xB1 || (c >= 0xB4 && c <= 0xBA))) continue;
      if (b1 == 0xB9 && c >= 0x87 && c <= 0x8E) continue;
    }
    places.push_back(i);
  }
  return places;
}

}  // namespace

void restyle(ui::Node& node, ui::Rect box, float size) {
  for (ui::Drawable& d : node.content.edit()) {
    if (auto* t = std::get_if<ui::Text>(&d)) {
      t->box = box;
      t->size = size;
    }
  }
}

void fitText(ui::Node& node, const ui::Stage& stage, std::string text, float size, float minSize) {
  ui::Text* run = nullptr;
  for (ui::Drawable& d : node.content.edit()) {
    if ((run = std::get_if<ui::Text>(&d))) break;
  }
  if (!run) run = &std::get<ui::Text>(node.content.emplace_back(ui::Text{}));
  run->text = std::move(text);
  run->size = size;
  run->wrap = false;
  // Body text shrinks no further than the body's smallest size.
  if (run->body) minSize *= theme::kBodyMinPt / theme::kMinPt;
  if (ui::Stage* s = node.stage()) s->markDirty();
  const float boxW = run->box.w;
  if (boxW <= 0) return;
  // Shrink: the width follows the size closely, so a few steps settle it.
  for (int step = 0; step < 4 && run->size > minSize; ++step) {
    const float w = stage.textWidth(*run);
    if (w <= boxW) return;
    run->size = std::max(minSize, std::floor(run->size * boxW / w * 0.98f));
  }
  if (stage.textWidth(*run) <= boxW) return;
  // Cut: the longest start that fits with the ellipsis.
  const std::string whole = run->text;
  const std::vector<std::size_t> places = cutPlaces(whole);
  auto withEllipsis = [&](std::size_t end) {
    std::string cut = whole.substr(0, end);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut + kEllipsis;
  };
  std::size_t lo = 0, hi = places.size();  // places[0, lo) fit; the answer is below hi
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    run->text = withEllipsis(places[mid]);
    if (stage.textWidth(*run) <= boxW) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  run->text = lo == 0 ? std::string(kEllipsis) : withEllipsis(places[lo - 1]);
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
