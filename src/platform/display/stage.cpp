// ui::Stage: input routing, dragging, focus and frames.
#include "platform/display/stage.h"

#include <algorithm>

namespace ui {

// Carries pointer and key input to the nodes of a tree, moves the dragged node and advances the
// tweens once a frame. Pointer calls store the position first; a press then settles focus before
// press handlers run, while moves and releases update the drag before any listener hears of them.
// Handlers may destroy nodes, so the raw pointers held for drag, focus and routing rely on
// nodeDestroyed to clear them.
Stage::Stage() : root_(std::make_unique<Node>("stage")) { root_->ownerStage_ = this; }

Stage::~Stage() {
  // The tree goes while the rest of the stage is still alive. Left to member order, root_ would
  // outlive the listener lists that nodeDestroyed uses.
  drag_ = {};
  focused_ = nullptr;
  root_.reset();
}

float Stage::textWidth(const Text& text) const {
  if (measureText) return measureText(text);
  // Characters are UTF-8 lead bytes; Thai marks above and below a letter take no width.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text.text[i]);
    if ((b & 0xC0) == 0x80) continue;
    // In UTF-8 these marks are E0 B8 B1, E0 B8 B4 to BA and, further down, E0 B9 87 to 8E. A
    // letter carrying a vowel mark and a tone mark thus counts once: at size 20 it is 10 wide.
    if (b == 0xE0 && i + 2 < text.text.size() && static_cast<unsigned char>(text.text[i + 1]) == 0xB8) {
      const auto c = static_cast<unsigned char>(text.text[i + 2]);
      if (c == 0xB1 || (c >= 0xB4 && c <= 0xBA)) continue;
    }
    if (b == 0xE0 && i + 2 < text.text.size() && static_cast<unsigned char>(text.text[i + 1]) == 0xB9) {
      const auto c = static_cast<unsigned char>(text.text[i + 2]);
      if (c >= 0x87 && c <= 0x8E) continue;
    }
    ++characters;
  }
  return static_cast<float>(characters) * text.size / 2;
}

void Stage::resize(float w, float h) {
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  dirty_ = true;
  if (onResize) onResize();
}

Node* Stage::hitTest(float x, float y) { return root_->hitTest(root_->localTransform().inverted().map(Point{x, y})); }

void Stage::dispatch(Node* hit, PointerHandler Node::*handler, float x, float y) {
  // Only the nearest handler runs, and a null hit runs none. Nothing touches n after the call,
  // since the handler may destroy it.
  for (Node* n = hit; n; n = n->parent()) {
    if (n->*handler) {
      PointerEvent event{x, y, hit, n};
      PointerHandler fn = n->*handler;  // the handler may replace itself
      fn(event);
      return;
    }
  }
}

void Stage::runListeners(std::vector<Listener>& list, float x, float y) {
  // Listeners may add or remove listeners: run those present at the start that are still
  // there, each in its current form.
  std::vector<ListenerKey> keys;
  keys.reserve(list.size());
  for (const Listener& l : list) keys.push_back(l.key);
  for (ListenerKey key : keys) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Listener& o) { return o.key == key; });
    if (it == list.end()) continue;
    // The copy keeps the callable alive if the listener removes itself or an addition makes the
    // vector reallocate during the call.
    PointerHandler fn = it->fn;
    PointerEvent event{x, y, nullptr, nullptr};
    fn(event);
  }
}

void Stage::pointerDown(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  dirty_ = true;
  Node* hit = hitTest(x, y);
  Node* fieldNode = hit;
  while (fieldNode && !fieldNode->field()) fieldNode = fieldNode->parent();
  // Focus handlers run first and may destroy the node hit.
  routing_ = hit;
  focus(fieldNode);
  // nodeDestroyed nulls routing_ if a focus handler destroyed the hit node, and dispatch then does
  // nothing.
  hit = routing_;
  routing_ = nullptr;
  dispatch(hit, &Node::onPress, x, y);
}

void Stage::followDrag(float x, float y) {
  Node* n = drag_.node;
  if (!n) return;
  // Finger travel measured in the parent's coordinates.
  const Transform toParent = n->parent() ? n->parent()->stageTransform().inverted() : Transform{};
  const Point now = toParent.map(Point{x, y});
  // Both points go through the same current transform, so only their difference counts: under a
  // parent scaled by 2, a finger going from 100 to 160 moves the node by 30.
  const Point then = toParent.map(drag_.grabPointer);
  const Rect& b = drag_.bounds;
  n->x = std::clamp(drag_.grabNode.x + now.x - then.x, b.x, b.x + b.w);
  n->y = std::clamp(drag_.grabNode.y + now.y - then.y, b.y, b.y + b.h);
}

void Stage::pointerMove(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  dirty_ = true;
  followDrag(x, y);
  runListeners(moveListeners_, x, y);
}

void Stage::pointerUp(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  dirty_ = true;
  // Release handlers see the node where the finger left it. This does not end the drag; stopDrag
  // does.
  followDrag(x, y);
  dispatch(hitTest(x, y), &Node::onRelease, x, y);
  runListeners(releaseListeners_, x, y);
}

void Stage::addMoveListener(ListenerKey key, PointerHandler fn) {
  removeMoveListener(key);
  moveListeners_.push_back({key, std::move(fn)});
}

void Stage::removeMoveListener(ListenerKey key) {
  std::erase_if(moveListeners_, [&](const Listener& l) { return l.key == key; });
}

void Stage::addReleaseListener(ListenerKey key, PointerHandler fn) {
  removeReleaseListener(key);
  releaseListeners_.push_back({key, std::move(fn)});
}

void Stage::removeReleaseListener(ListenerKey key) {
  std::erase_if(releaseListeners_, [&](const Listener& l) { return l.key == key; });
}

bool Stage::hasReleaseListener(ListenerKey key) const {
  return std::any_of(releaseListeners_.begin(), releaseListeners_.end(),
                     [&](const Listener& l) { return l.key == key; });
}

void Stage::startDrag(Node& node, Rect bounds) {
  // std::clamp needs its low bound first, so a negative width is flipped: x 100 with w -60 becomes
  // x 40 with w 60.
  if (bounds.w < 0) {
    bounds.x += bounds.w;
    bounds.w = -bounds.w;
  }
  if (bounds.h < 0) {
    bounds.y += bounds.h;
    bounds.h = -bounds.h;
  }
  drag_.node = &node;
  drag_.bounds = bounds;
  // Taken before clamping: a node at 120 with a range of 0 to 100 stays at 100 until the finger
  // has gone back more than 20.
  drag_.grabNode = {node.x, node.y};
  drag_.grabPointer = {pointerX_, pointerY_};
  node.x = std::clamp<float>(node.x, bounds.x, bounds.x + bounds.w);
  node.y = std::clamp<float>(node.y, bounds.y, bounds.y + bounds.h);
}

void Stage::stopDrag() { drag_ = {}; }

void Stage::focus(Node* fieldNode) {
  if (fieldNode == focused_) return;
  dirty_ = true;
  if (Node* old = focused_) {
    focused_ = nullptr;
    old->field()->focused = false;
    if (old->field()->onFocusOut) old->field()->onFocusOut();
  }
  if (fieldNode && fieldNode->field()) {
    focused_ = fieldNode;
    fieldNode->field()->focused = true;
    if (fieldNode->field()->onFocusIn) fieldNode->field()->onFocusIn();
  }
}

namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 when the bytes there are not one.
size_t sequenceAt(const std::string& text, size_t i) {
  const unsigned char c = text[i];
  size_t len = 0;
  if (c < 0x80)
    len = 1;
  else if (c >= 0xC2 && c <= 0xDF)
    len = 2;
  else if (c >= 0xE0 && c <= 0xEF)
    len = 3;
  else if (c >= 0xF0 && c <= 0xF4)
    len = 4;
  // The length is checked before the continuation bytes are read, so a sequence cut off by the end
  // of the text gives 0.
  if (len == 0 || i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return len;
}

}  // namespace

void Stage::typeText(const std::string& utf8) {
  if (!focused_) return;
  TextField& f = *focused_->field();
  size_t chars = 0;
  // maxChars limits characters, not bytes, so continuation bytes are left out of the count.
  for (unsigned char c : f.text) chars += (c & 0xC0) != 0x80;
  bool changed = false;
  for (size_t i = 0; i < utf8.size();) {
    const size_t len = sequenceAt(utf8, i);
    if (len == 0) {  // a stray byte: dropped, so the field stays valid UTF-8
      ++i;
      continue;
    }
    const unsigned char c = utf8[i];
    if (c >= 0x20 && c != 0x7F && chars < f.maxChars) {
      f.text.append(utf8, i, len);
      ++chars;
      changed = true;
    }
    i += len;
  }
  if (!changed) return;
  dirty_ = true;
  if (f.onChange) f.onChange();
}

void Stage::keyPress(Key key) {
  dirty_ = true;
  if (focused_) {
    TextField& f = *focused_->field();
    if (key == Key::Backspace && !f.text.empty()) {
      // Steps back to the lead byte so a whole character goes: for the bytes 61 C3 A9, end moves
      // from 2 to 1 and 61 remains.
      size_t end = f.text.size() - 1;
      while (end > 0 && (static_cast<unsigned char>(f.text[end]) & 0xC0) == 0x80) --end;
      f.text.erase(end);
      if (f.onChange) f.onChange();
    }
    if (f.onKey) {
      f.onKey(key);
      return;
    }
  }
  if (onKey) onKey(key);
}

void Stage::frame() {
  ++frames_;
  if (tweener_.step()) dirty_ = true;
}

// Compares addresses only. Listeners whose key is something other than this node stay.
void Stage::nodeDestroyed(Node& node) {
  if (drag_.node == &node) drag_ = {};
  if (focused_ == &node) focused_ = nullptr;
  if (routing_ == &node) routing_ = nullptr;
  const ListenerKey key = &node;
  if (!moveListeners_.empty()) removeMoveListener(key);
  if (!releaseListeners_.empty()) removeReleaseListener(key);
}

}  // namespace ui
