// Display dumps as JSON.
#include "dump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "wire/json_text.h"

namespace runtime {

std::string kindOf(const ui::Node& node) {
  if (!node.className().empty()) return std::string(node.className());
  if (node.field()) return "field";
  if (node.content.empty()) return "group";
  const ui::Drawable& d = node.content.front();
  if (std::holds_alternative<ui::Shape>(d)) return "shape";
  if (std::holds_alternative<ui::Text>(d)) return "text";
  return "bitmap";
}

namespace {

// A field's text as it is drawn, so a masked field shows bullets, never what was typed.
std::string shownText(const ui::Node& node) {
  if (const ui::TextField* field = node.field()) return field->shown();
  return node.textContent();
}

// What the node draws in its own coordinates: its content, then its shown face's content.
std::vector<const ui::Drawable*> drawn(const ui::Node& node) {
  std::vector<const ui::Drawable*> out;
  for (const ui::Drawable& d : node.content) out.push_back(&d);
  if (const ui::Node* face = node.shownFace(); face && face->visible) {
    for (const ui::Drawable& d : face->content) out.push_back(&d);
  }
  return out;
}

std::string rectJson(const ui::Rect& r) {
  return "{\"x\":" + wire::jsonNumber(r.x) + ",\"y\":" + wire::jsonNumber(r.y) + ",\"w\":" + wire::jsonNumber(r.w) +
         ",\"h\":" + wire::jsonNumber(r.h) + "}";
}

std::string colorJson(const ui::Color& c) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "\"#";
  for (std::uint8_t v : {c.r, c.g, c.b, c.a}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out + '"';
}

// What the node's content paints (clear hit shapes left out), in its own coordinates.
ui::Rect paintedBounds(const ui::Node& n) {
  ui::Rect r;
  for (const ui::Drawable* d : drawn(n)) {
    if (const auto* s = std::get_if<ui::Shape>(d);
        s && s->fill.transparent() && (s->stroke.transparent() || s->strokeWidth <= 0))
      continue;
    r = r.united(ui::boxOf(*d));
  }
  if (n.field()) r = r.united(n.field()->style.box);
  return r;
}

ui::Rect onStage(const ui::Transform& m, const ui::Rect& r) {
  const ui::Point p1 = m.map(ui::Point{r.x, r.y});
  const ui::Point p2 = m.map(ui::Point{r.x + r.w, r.y + r.h});
  return {std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::abs(p2.x - p1.x), std::abs(p2.y - p1.y)};
}

// Where a run's letters lie in the node's coordinates; a field's text is cut by its box.
ui::Rect lettersOf(const Letters& letters, const ui::Text& t, const std::string& shown, bool field) {
  if (!letters) return t.box;
  const ui::Rect r = letters(t, shown);
  if (!field) return r;
  const float l = std::max(r.x, t.box.x), top = std::max(r.y, t.box.y);
  const float right = std::min(r.right(), t.box.right()), bottom = std::min(r.bottom(), t.box.bottom());
  return {l, top, std::max(0.0f, right - l), std::max(0.0f, bottom - top)};
}

// The drawn texts: the smallest one's size in the node's units and on the stage, and its
// colour; then every run (a field's as drawn) with its size, its box and its letters' box on
// the stage, and its colour.
void appendTextFacts(std::string& out, const ui::Node& n, const Letters& letters) {
  std::vector<std::pair<const ui::Text*, std::string>> runs;
  if (const ui::TextField* f = n.field()) runs.emplace_back(&f->style, f->shown());
  for (const ui::Drawable* d : drawn(n)) {
    if (const auto* t = std::get_if<ui::Text>(d); t && !t->text.empty()) runs.emplace_back(t, t->text);
  }
  if (runs.empty()) return;
  const ui::Transform m = n.stageTransform();
  const float scale = std::sqrt(m.c * m.c + m.d * m.d);
  const ui::Text* least = runs.front().first;
  for (const auto& r : runs) {
    if (r.first->size < least->size) least = r.first;
  }
  out += ",\"fontSize\":" + wire::jsonNumber(least->size);
  out += ",\"fontPx\":" + wire::jsonNumber(least->size * scale);
  out += ",\"color\":" + colorJson(least->color);
  out += ",\"runs\":[";
  for (size_t i = 0; i < runs.size(); ++i) {
    const ui::Text& t = *runs[i].first;
    if (i > 0) out += ',';
    const bool field = i == 0 && n.field();
    out += "{\"text\":" + wire::jsonString(runs[i].second) + ",\"fontPx\":" + wire::jsonNumber(t.size * scale) +
           ",\"box\":" + rectJson(onStage(m, t.box)) +
           ",\"letters\":" + rectJson(onStage(m, lettersOf(letters, t, runs[i].second, field))) +
           ",\"color\":" + colorJson(t.color) + (t.body ? ",\"body\":true}" : "}");
  }
  out += ']';
}

void appendNode(std::string& out, const ui::Node& n, const Letters& letters) {
  const ui::Rect b = n.stageBounds();
  out += "{\"name\":" + wire::jsonString(n.name);
  out += ",\"kind\":" + wire::jsonString(kindOf(n));
  out += ",\"face\":" + wire::jsonNumber(n.face());
  out += ",\"x\":" + wire::jsonNumber(n.x) + ",\"y\":" + wire::jsonNumber(n.y);
  out += ",\"scaleX\":" + wire::jsonNumber(n.scaleX) + ",\"scaleY\":" + wire::jsonNumber(n.scaleY);
  if (n.rotation != 0) out += ",\"rotation\":" + wire::jsonNumber(n.rotation);
  out += ",\"alpha\":" + wire::jsonNumber(n.alpha);
  out += std::string(",\"visible\":") + (n.visible ? "true" : "false");
  out += ",\"rotationX\":" + wire::jsonNumber(n.rotationX) + ",\"rotationY\":" + wire::jsonNumber(n.rotationY);
  out += ",\"text\":" + wire::jsonString(shownText(n));
  out += ",\"bounds\":" + rectJson(b);
  appendTextFacts(out, n, letters);
  out += std::string(",\"listens\":") + (n.onPress || n.onRelease ? "true" : "false");
  if (!n.touchable) out += ",\"touchable\":false";
  if (n.dragOnly && !n.onRelease) out += ",\"dragOnly\":true";
  if (n.decorative) out += ",\"decorative\":true";
  if (const ui::Rect own = paintedBounds(n); own.w > 0 && own.h > 0) {
    out += ",\"draws\":" + rectJson(onStage(n.stageTransform(), own));
  }
  // Only what lies inside the mask's shapes is drawn and can be pressed, in this node's subtree.
  if (const ui::Node* mask = n.mask())
    out += ",\"mask\":" + rectJson(onStage(n.stageTransform(), mask->contentBounds()));
  out += ",\"children\":[";
  bool first = true;
  auto add = [&](const ui::Node& c) {
    if (!first) out += ',';
    first = false;
    appendNode(out, c, letters);
  };
  if (const ui::Node* face = n.shownFace()) {
    for (const auto& c : face->children()) add(*c);
  }
  for (const auto& c : n.children()) add(*c);
  out += "]}";
}

}  // namespace

std::string nodeJson(const ui::Node& node, const Letters& letters) {
  std::string out;
  appendNode(out, node, letters);
  return out;
}

std::string dumpJson(const ui::Stage& stage, const Letters& letters,
                     const std::vector<std::pair<std::string, std::string>>& appState, const std::string& dialogJson) {
  return "{\"stage\":" + nodeJson(stage.root(), letters) + ",\"app\":" + wire::jsonObject(appState) +
         ",\"dialog\":" + dialogJson + "}\n";
}

}  // namespace runtime
