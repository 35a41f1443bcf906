// ui::Stage: the root of the display tree, pointer and keyboard routing, dragging, frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/node.h"
#include "platform/display/tweener.h"

namespace ui {

class Stage : public NodeObserver {
 public:
  Stage();
  ~Stage() override;

  Node& root() { return *root_; }
  const Node& root() const { return *root_; }
  Tweener& tweener() { return tweener_; }

  // Size in pixels. `resize` runs the resize listener when the size changes.
  float width() const { return width_; }
  float height() const { return height_; }
  void resize(float w, float h);
  std::function<void()> onResize;

  // 3D perspective under which rotation about x and y is seen.
  float fieldOfView = 55;
  Point projectionCenter{0, 0};

  // Pointer input in stage pixels. A press goes to the topmost node hit (alpha 0 still
  // counts, hidden does not) and runs the first press handler on it or its ancestors.
  // Moves and releases go to the stage's listeners wherever the finger is; a release also
  // runs the release handler of the node under the finger.
  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  float pointerX() const { return pointerX_; }
  float pointerY() const { return pointerY_; }
  Node* hitTest(float x, float y);

  // Listeners on the whole stage, keyed by their owner so that adding again replaces. A
  // listener keyed by a node goes when that node is destroyed.
  using ListenerKey = const void*;
  void addMoveListener(ListenerKey key, PointerHandler fn);
  void removeMoveListener(ListenerKey key);
  void addReleaseListener(ListenerKey key, PointerHandler fn);
  void removeReleaseListener(ListenerKey key);
  bool hasReleaseListener(ListenerKey key) const;

  // Dragging: the node follows the finger, its position kept inside `bounds` (parent
  // coordinates); a bounds of zero width or height holds that axis, and one of negative
  // size is taken from its other corner.
  void startDrag(Node& node, Rect bounds);
  void stopDrag();
  Node* dragging() const { return drag_.node; }

  // Keyboard: typing goes to the focused field. A press on a field focuses it; a press
  // elsewhere takes the focus away.
  void focus(Node* fieldNode);
  Node* focused() const { return focused_; }
  void typeText(const std::string& utf8);
  void keyPress(Key key);
  std::function<void(Key)> onKey;  // keys that no field took

  // Width of a text run laid out on one line, in its own units. The runtime measures with
  // the fonts it draws with; without a measure, half the size a character is the estimate.
  std::function<float(const Text&)> measureText;
  float textWidth(const Text& text) const;

  // One display frame: every tween advances by one frame.
  void frame();
  std::uint64_t frameCount() const { return frames_; }

  // Something visible may have changed since the last draw: marked so, or the tree changed.
  bool dirty() const { return dirty_ || root_->revision() != cleanRevision_; }
  void markDirty() { dirty_ = true; }
  void clearDirty() {
    dirty_ = false;
    cleanRevision_ = root_->revision();
  }

  void nodeDestroyed(Node& node) override;

 private:
  struct Listener {
    ListenerKey key;
    PointerHandler fn;
  };
  struct Drag {
    Node* node = nullptr;
    Rect bounds;
    Point grabNode;
    Point grabPointer;
  };

  void dispatch(Node* hit, PointerHandler Node::*handler, float x, float y);
  void runListeners(std::vector<Listener>& list, float x, float y);
  void followDrag(float x, float y);

  std::unique_ptr<Node> root_;
  Tweener tweener_;
  float width_ = 0;
  float height_ = 0;
  float pointerX_ = 0;
  float pointerY_ = 0;
  std::vector<Listener> moveListeners_;
  std::vector<Listener> releaseListeners_;
  Drag drag_;
  Node* focused_ = nullptr;
  Node* routing_ = nullptr;  // the node a press is being delivered to; null once destroyed
  std::uint64_t frames_ = 0;
  bool dirty_ = true;
  std::uint64_t cleanRevision_ = 0;  // the root's revision when last drawn
};

}  // namespace ui
