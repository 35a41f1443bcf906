// ui::Node: a named visual element with transform, content, faces, mask and children.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/display/content.h"
#include "platform/display/geometry.h"

namespace ui {

class Node;
class Stage;

struct PointerEvent {
  float stageX = 0;
  float stageY = 0;
  Node* target = nullptr;         // the topmost node hit
  Node* currentTarget = nullptr;  // the node whose handler runs
};

using PointerHandler = std::function<void(PointerEvent&)>;

struct Placement;

// A property that places or shows a node (position, scale, turn, opacity, visibility). It
// reads as its value; assigning a different value tells its node, so no change goes unseen.
// It holds only the value: its node is found from where it lies in `Placement`, the
// `Index`th member there.
template <typename T, int Index>
class Property {
 public:
  explicit Property(T value) : value_(value) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& other) { return *this = other.value_; }
  Property& operator=(T value);
  Property& operator+=(T d) { return *this = value_ + d; }
  Property& operator-=(T d) { return *this = value_ - d; }
  Property& operator*=(T d) { return *this = value_ * d; }
  Property& operator/=(T d) { return *this = value_ / d; }
  operator T() const { return value_; }

 private:
  Node& owner();
  T value_;
};

// The properties that place and show a node, in one plain block that only Node derives from.
struct Placement {
 protected:
  Placement() = default;

 public:
  Property<float, 0> x{0};
  Property<float, 1> y{0};
  Property<float, 2> scaleX{1};
  Property<float, 3> scaleY{1};
  Property<float, 4> alpha{1};
  Property<float, 5> rotation{0};   // degrees, in the plane
  Property<float, 6> rotationX{0};  // degrees about the x axis, seen through the stage's perspective
  Property<float, 7> rotationY{0};  // degrees about the y axis
  Property<bool, 8> visible{true};
};

// What a node draws in its own coordinates. Iterating reads; whatever could change it (a
// mutable item, an insertion, a removal, `edit()`) counts as a change of its node. A mutable
// item is for use at once, not to keep past the event that took it.
class Content {
 public:
  using Items = std::vector<Drawable>;
  explicit Content(Node& owner) : owner_(owner) {}
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  Items::const_iterator begin() const { return items_.begin(); }
  Items::const_iterator end() const { return items_.end(); }
  Items::const_reverse_iterator rbegin() const { return items_.rbegin(); }
  Items::const_reverse_iterator rend() const { return items_.rend(); }
  const Drawable& front() const { return items_.front(); }
  const Drawable& back() const { return items_.back(); }
  const Drawable& operator[](std::size_t i) const { return items_[i]; }

  Drawable& front() { return edit().front(); }
  Drawable& back() { return edit().back(); }
  Drawable& operator[](std::size_t i) { return edit()[i]; }
  template <typename... Args>
  Drawable& emplace_back(Args&&... args) {
    return edit().emplace_back(std::forward<Args>(args)...);
  }
  Items::iterator erase(Items::const_iterator at) { return edit().erase(at); }
  void clear();
  // The items to change in place (a loop over them, std::erase_if).
  Items& edit();

 private:
  Node& owner_;
  Items items_;
};

class Node : public Placement {
 public:
  explicit Node(std::string name = {});
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // The panel or row class name shown in display dumps; empty for plain nodes.
  virtual std::string_view className() const { return {}; }

  std::string name;
  // x, y, scaleX, scaleY, alpha, rotation, rotationX, rotationY and visible: see Placement.
  // False: presses pass through this node and everything under it.
  bool touchable = true;
  // A press here only drags what it lies on; it completes no tap of its own.
  bool dragOnly = false;
  // A picture whose information the texts beside it tell (a small copy of a card face): its
  // letters are part of the picture, not text to read, as accessibility tools pass over it.
  bool decorative = false;

  // Press and release handlers. A press or release goes to the topmost node hit and runs
  // the first handler found on it or its ancestors.
  PointerHandler onPress;
  PointerHandler onRelease;

  // Tree. Children are drawn in order, the last one on top.
  Node* parent() const { return parent_; }
  Node& add(std::unique_ptr<Node> child);
  template <typename T, typename... Args>
  T& make(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    add(std::move(owned));
    return ref;
  }
  Node& addNode(std::string childName);  // a plain child node
  std::unique_ptr<Node> remove(Node& child);
  void removeChildren();
  // Replaces the child named `childName` in its place; the old one is returned.
  std::unique_ptr<Node> replace(std::string_view childName, std::unique_ptr<Node> with);
  void moveToTop(Node& child);
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

  // Lookup by name: direct children first, then the children of the face shown.
  Node* child(std::string_view childName) const;
  // A path of names separated by "/".
  Node* find(std::string_view path) const;

  // Content, drawn under the faces and the children.
  Content content{*this};
  Shape& addRect(Rect r, Color fill, float radius = 0);
  Shape& addEllipse(Rect r, Color fill);
  Shape& addPolygon(std::vector<Point> points, Color fill);
  Text& addText(std::string text, Rect box, float size, Color color, Align align = Align::Left,
                FontRole role = FontRole::Regular);
  Bitmap& addBitmap(platform::ImagePtr image, Rect rect = {});
  void clearContent() { content.clear(); }

  // An editable text field drawn over the content.
  TextField& makeField(Text style, bool masked = false);
  // The field to change (which counts as a change of the node), or to read.
  TextField* field();
  const TextField* field() const { return field_.get(); }

  // Faces: prepared alternatives of which one is shown (1-based), each drawn in this node's
  // coordinates (the face node's own transform is not used) between the content and the
  // children; a hidden face shows nothing. `setFace` runs the face's
  // set-up when the face is entered, not when it is already shown. Before the first
  // `setFace`, face 1 is shown and none has been entered.
  Node& addFace();
  int faceCount() const { return static_cast<int>(faces_.size()); }
  int face() const { return face_ == 0 && !faces_.empty() ? 1 : face_; }
  void setFace(int n);
  void onFaceEnter(int n, std::function<void()> setup);
  Node* faceNode(int n);
  const Node* faceNode(int n) const;
  Node* shownFace() { return faceNode(face()); }
  const Node* shownFace() const { return faceNode(face()); }

  // A mask whose shapes lie in this node's coordinates: only what lies inside them is
  // drawn and can be pressed. The mask node's own transform and children are not used.
  void setMask(std::unique_ptr<Node> mask);
  Node* mask() { return mask_.get(); }
  const Node* mask() const { return mask_.get(); }

  // Revisions move whenever what a node shows changes, so that a drawer compares numbers
  // instead of looking. A change takes its number from one count for all nodes, which moves
  // on once any revision has been read since: a number read names one state of one subtree,
  // even after a new node takes a destroyed one's address, and the changes between two reads
  // share a number, so each climbs only to the first ancestor that has it already. A change
  // that its parent does not draw (under a hidden child, a clear one or a face not shown)
  // goes no higher.
  // What the subtree draws in its own coordinates (content, field, shown face, mask and
  // children, to the bottom), its own placement, opacity and visibility left out.
  std::uint64_t subtreeRevision() const { return read(subtreeRevision_); }
  // That, or a change of its own placement, opacity or visibility.
  std::uint64_t revision() const { return read(revision_); }

  // Geometry. Bounds skip hidden children; rotation about x and y is not counted.
  Transform localTransform() const { return Transform::of(x, y, scaleX, scaleY, rotation); }
  Transform stageTransform() const;
  Rect contentBounds() const;  // own content, in own coordinates
  Rect localBounds() const;    // content, shown face and visible children, own coordinates
  // The bounds of what is drawn (children wholly transparent left out too) within one pass
  // over a tree that does not change meanwhile (a frame being drawn): each subtree's bounds
  // are worked out once in the pass and kept in its nodes, so asking every node of the tree
  // costs one walk. `pass` is a number from newBoundsPass().
  Rect drawnBounds(std::uint64_t pass) const;
  static std::uint64_t newBoundsPass();
  Rect bounds() const;  // in the parent's coordinates
  Rect stageBounds() const;
  float width() const { return bounds().w; }
  float height() const { return bounds().h; }
  // Scales the node so that its bounds measure `w` (or `h`).
  void setWidth(float w);
  void setHeight(float h);
  Point toLocal(Point stagePoint) const { return stageTransform().inverted().map(stagePoint); }
  Point toStage(Point localPoint) const { return stageTransform().map(localPoint); }
  // Visible itself and in all its ancestors.
  bool shown() const;
  // The first text of the node: its field's, else its first text run's.
  std::string textContent() const;
  Stage* stage() const;

  // Topmost hit node at `local` (own coordinates), or null. Hidden and untouchable nodes
  // and their subtrees are passed over; alpha does not matter.
  Node* hitTest(Point local);

 private:
  friend class Stage;
  friend class Tweener;
  template <typename T, int Index>
  friend class Property;
  friend class Content;
  enum class Slot : std::uint8_t { Child, Face, Mask };
  // A revision handed out, after which the next change takes a new number.
  static std::uint64_t read(std::uint64_t revision) {
    revisionRead_.store(true, std::memory_order_relaxed);
    return revision;
  }
  // The number for a change now: the count's, moved on if a revision was read since.
  static std::uint64_t takeRevision();
  static inline std::atomic<bool> revisionRead_{false};
  // A change of what the subtree draws, and of the node's own placement (told with whether
  // the parent drew the node before the change).
  void changed();
  void moved(bool wasDrawn);
  // Tells the ancestors from `from` up, as far as each draws the one below it.
  static void tellAncestors(Node* from, std::uint64_t revision);
  // Whether the parent draws this node: a shown child or face that is not wholly clear, or
  // the mask.
  bool drawnByParent() const;
  void adopt(Node& node, Slot slot);
  // Whether the mask's shapes hold `local` (this node's coordinates).
  bool maskHolds(Point local) const;
  // Own content, the shown face and the children's bounds (each subtree's as `inner` gives
  // it, of those `counts`), clipped by the mask.
  template <typename Counts, typename Inner>
  Rect boundsWith(Counts&& counts, Inner&& inner) const;
  Node* parent_ = nullptr;
  Stage* ownerStage_ = nullptr;  // set on the stage's root only
  Slot slot_ = Slot::Child;
  std::uint64_t subtreeRevision_;
  std::uint64_t revision_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Node>> faces_;
  std::vector<std::function<void()>> faceSetups_;
  int face_ = 0;
  std::unique_ptr<Node> mask_;
  std::unique_ptr<TextField> field_;
  std::uint32_t tweenCount_ = 0;  // live tweens on this node, so the tweener skips the others
  mutable std::uint64_t boundsPass_ = 0;
  mutable Rect passBounds_;
};

// Watches nodes being destroyed, so that the stage and the tweener drop what they hold.
class NodeObserver {
 public:
  NodeObserver();
  virtual ~NodeObserver();
  NodeObserver(const NodeObserver&) = delete;
  NodeObserver& operator=(const NodeObserver&) = delete;
  virtual void nodeDestroyed(Node& node) = 0;
};

static_assert(std::is_standard_layout_v<Placement>, "a property finds its node by its offset in Placement");

template <typename T, int Index>
Node& Property<T, Index>::owner() {
  static constexpr std::size_t kOffsets[] = {
      offsetof(Placement, x),         offsetof(Placement, y),         offsetof(Placement, scaleX),
      offsetof(Placement, scaleY),    offsetof(Placement, alpha),     offsetof(Placement, rotation),
      offsetof(Placement, rotationX), offsetof(Placement, rotationY), offsetof(Placement, visible)};
  return static_cast<Node&>(*reinterpret_cast<Placement*>(reinterpret_cast<char*>(this) - kOffsets[Index]));
}

template <typename T, int Index>
Property<T, Index>& Property<T, Index>::operator=(T value) {
  if (value == value_) return *this;
  Node& node = owner();
  const bool wasDrawn = node.drawnByParent();
  value_ = value;
  node.moved(wasDrawn);
  return *this;
}

}  // namespace ui
