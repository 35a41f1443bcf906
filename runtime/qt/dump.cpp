// Display dumps as JSON.
#include "dump.h"

#include "json_text.h"

namespace runtime {

// Walks a stage's node tree and writes it as one line of JSON, appending to a single string.
// dumpJson puts that tree beside app state and dialog text; nodeJson starts the recursion in
// appendNode, which takes each node's label from kindOf. A class name wins, then field, then group
// for a node without content; otherwise the first drawable decides, so a shape followed by text is
// labelled shape.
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

void appendNode(std::string& out, const ui::Node& n) {
  const ui::Rect b = n.stageBounds();
  out += "{\"name\":" + jsonString(n.name);
  out += ",\"kind\":" + jsonString(kindOf(n));
  out += ",\"face\":" + jsonNumber(n.face());
  out += ",\"x\":" + jsonNumber(n.x) + ",\"y\":" + jsonNumber(n.y);
  out += ",\"scaleX\":" + jsonNumber(n.scaleX) + ",\"scaleY\":" + jsonNumber(n.scaleY);
  if (n.rotation != 0) out += ",\"rotation\":" + jsonNumber(n.rotation);
  out += ",\"alpha\":" + jsonNumber(n.alpha);
  out += std::string(",\"visible\":") + (n.visible ? "true" : "false");
  out += ",\"rotationX\":" + jsonNumber(n.rotationX) + ",\"rotationY\":" + jsonNumber(n.rotationY);
  out += ",\"text\":" + jsonString(n.textContent());
  out += ",\"bounds\":{\"x\":" + jsonNumber(b.x) + ",\"y\":" + jsonNumber(b.y) + ",\"w\":" + jsonNumber(b.w) +
         ",\"h\":" + jsonNumber(b.h) + "}";
  out += ",\"children\":[";
  bool first = true;
  // The flag first is shared by both loops below, so a comma also separates the last face child
  // from the first ordinary child.
  auto add = [&](const ui::Node& c) {
    if (!first) out += ',';
    first = false;
    appendNode(out, c);
  };
  // Children of the shown face go into the same array, ahead of the node's own; the face itself
  // gets no entry.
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

// dialogJson is inserted unescaped, so it must be a complete JSON value, such as null.
std::string dumpJson(const ui::Stage& stage, const std::vector<std::pair<std::string, std::string>>& appState,
                     const std::string& dialogJson) {
  return "{\"stage\":" + nodeJson(stage.root()) + ",\"app\":" + jsonObject(appState) + ",\"dialog\":" + dialogJson +
         "}\n";
}

}  // namespace runtime
