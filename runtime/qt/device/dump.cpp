// Display dumps as JSON.
#include "dump.h"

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
  out += ",\"bounds\":{\"x\":" + wire::jsonNumber(b.x) + ",\"y\":" + wire::jsonNumber(b.y) +
         ",\"w\":" + wire::jsonNumber(b.w) + ",\"h\":" + wire::jsonNumber(b.h) + "}";
  out += ",\"children\":[";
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
  return "{\"stage\":" + nodeJson(stage.root()) + ",\"app\":" + wire::jsonObject(appState) +
         ",\"dialog\":" + dialogJson + "}\n";
}

}  // namespace runtime
