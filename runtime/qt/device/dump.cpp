// Display dumps as JSON.
#include "dump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "wire/json_text.h"

namespace runtime {

// Turns the display tree into JSON by appending to a single string. nodeJson() starts
// appendNode(), which writes a node's own facts and then calls itself for the children, so the
// output nests as the tree does. dumpJson() puts the root's text beside the app state and the
// dialog. Colours, boxes and text facts come from small helpers that return or append finished
// JSON.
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

// The smallest text run the node draws (its field's style counts), or null.
const ui::Text* smallestText(const ui::Node& node) {
  // A field's style takes part even while the field is empty, whereas content runs count only when
  // they have text. On equal sizes the earlier one stays.
  const ui::Text* least = node.field() ? &node.field()->style : nullptr;
  for (const ui::Drawable& d : node.content) {
    const auto* t = std::get_if<ui::Text>(&d);
    if (t && !t->text.empty() && (!least || t->size < least->size)) least = t;
  }
  return least;
}

std::string rectJson(const ui::Rect& r) {
  return "{\"x\":" + wire::jsonNumber(r.x) + ",\"y\":" + wire::jsonNumber(r.y) + ",\"w\":" + wire::jsonNumber(r.w) +
         ",\"h\":" + wire::jsonNumber(r.h) + "}";
}

// Writes red, green, blue, alpha as two hex digits each, high half first, with the quotes
// included: 255, 128, 0, 255 becomes "#FF8000FF".
std::string colorJson(const ui::Color& c) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "\"#";
  for (std::uint8_t v : {c.r, c.g, c.b, c.a}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out + '"';
}

// What the node's own content paints (clear hit shapes left out), in its own coordinates.
ui::Rect paintedBounds(const ui::Node& n) {
  ui::Rect r;
  for (const ui::Drawable& d : n.content) {
    // A shape with a clear fill still counts when it has a visible stroke wider than zero. Other
    // kinds of content are not tested and are always included.
    if (const auto* s = std::get_if<ui::Shape>(&d);
        s && s->fill.transparent() && (s->stroke.transparent() || s->strokeWidth <= 0))
      continue;
    r = r.united(ui::boxOf(d));
  }
  if (n.field()) r = r.united(n.field()->style.box);
  return r;
}

// The drawn text facts: size in the node's units, size in stage pixels, colour.
void appendTextFacts(std::string& out, const ui::Node& n) {
  const ui::Text* t = smallestText(n);
  if (!t) return;
  const ui::Transform m = n.stageTransform();
  out += ",\"fontSize\":" + wire::jsonNumber(t->size);
  // The root is the length that one vertical unit of the node has on the stage, so it holds under
  // rotation too. Size 12 gives 24 both for c = 0, d = 2 and for c = -2, d = 0.
  out += ",\"fontPx\":" + wire::jsonNumber(t->size * std::sqrt(m.c * m.c + m.d * m.d));
  out += ",\"color\":" + colorJson(t->color);
}

// Some members are written only when they tell something: rotation when not zero, touchable when
// false, the text facts when there is text to describe, and draws when the painted box has an
// area. Readers must treat these as optional.
void appendNode(std::string& out, const ui::Node& n) {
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
  appendTextFacts(out, n);
  out += std::string(",\"listens\":") + (n.onPress || n.onRelease ? "true" : "false");
  if (!n.touchable) out += ",\"touchable\":false";
  if (const ui::Rect own = paintedBounds(n); own.w > 0 && own.h > 0) {
    const ui::Transform m = n.stageTransform();
    // A negative scale swaps the corners, so the box is rebuilt from their minimum and distance.
    // With scaleX -1 and no offset, x from 10 to 30 maps to -10 and -30, which gives x -30 and
    // width 20.
    const ui::Point p1 = m.map(ui::Point{own.x, own.y});
    const ui::Point p2 = m.map(ui::Point{own.x + own.w, own.y + own.h});
    out += ",\"draws\":" +
           rectJson(ui::Rect{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::abs(p2.x - p1.x), std::abs(p2.y - p1.y)});
  }
  out += ",\"children\":[";
  // Shared by both loops below, so the commas come out right whether or not a shown face adds
  // children before the node's own.
  bool first = true;
  auto add = [&](const ui::Node& c) {
    if (!first) out += ',';
    first = false;
    appendNode(out, c);
  };
  if (const ui::Node* face = n.shownFace()) {
    for (const auto& c : face->children()) add(*c);
  }
  for (const auto& c : n.children()) add(*c);
  out += "]}";
}

}  // namespace

std::string nodeJson(const ui::Node& node) {
  std::string out;
  appendNode(out, node);
  return out;
}

std::string dumpJson(const ui::Stage& stage, const std::vector<std::pair<std::string, std::string>>& appState,
                     const std::string& dialogJson) {
  // dialogJson is inserted as it stands, so it must already be a complete JSON value; an empty
  // string would break the whole object.
  return "{\"stage\":" + nodeJson(stage.root()) + ",\"app\":" + wire::jsonObject(appState) +
         ",\"dialog\":" + dialogJson + "}\n";
}

}  // namespace runtime
