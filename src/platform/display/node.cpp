// ui::Node: tree, lookup, faces, revisions, bounds and hit testing.
#include "platform/display/node.h"

#include <algorithm>
#include <atomic>

#include "platform/display/stage.h"

namespace ui {
namespace {

// Holds up a tree of drawable nodes: edits record revision numbers, and bounds and hit tests walk
// the same tree. Edits to children, content, field, faces or mask go through changed(), placement
// edits through moved(). Both take a number from one shared count and hand it to the ancestors for
// as long as each one draws the node below it. Bounds and hit tests recurse through content, shown
// face and children, and the mask limits both. A dying node is announced to a process-wide list of
// observers.
std::vector<NodeObserver*>& observers() {
  static std::vector<NodeObserver*> list;
  return list;
}

// Starts at 1, so no node ever carries revision 0.
std::atomic<std::uint64_t> revisionCount{1};

}  // namespace

NodeObserver::NodeObserver() { observers().push_back(this); }
NodeObserver::~NodeObserver() { std::erase(observers(), this); }

void Content::clear() {
  // Clearing what is already empty takes no new revision, so it causes no redraw.
  if (items_.empty()) return;
  items_.clear();
  owner_.changed();
}

Content::Items& Content::edit() {
  // The change is recorded before the caller writes. A write through a kept reference, made after
  // someone has read the new revision, would therefore go unnoticed.
  owner_.changed();
  return items_;
}

// subtreeRevision_ is declared before revision_ and so is initialised first; swapping the
// declarations would make revision_ copy an unset value.
Node::Node(std::string nodeName)
    : name(std::move(nodeName)), subtreeRevision_(takeRevision()), revision_(subtreeRevision_) {}

Node::~Node() {
  // Children go first, so observers hear of them while their parent still exists.
  children_.clear();
  faces_.clear();
  // Observers see a bare Node here: derived parts, children and faces are gone, while the mask and
  // field still exist. nodeDestroyed() must not create or destroy an observer, since that would
  // alter the list under this loop.
  for (NodeObserver* observer : observers()) observer->nodeDestroyed(*this);
}

std::uint64_t Node::takeRevision() {
  // With the count at 5 and a revision read since the last change, this clears the flag and
  // returns 6. Further changes also get 6 until the next read.
  if (revisionRead_.load(std::memory_order_relaxed)) {
    revisionRead_.store(false, std::memory_order_relaxed);
    return revisionCount.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  return revisionCount.load(std::memory_order_relaxed);
}

void Node::changed() {
  const std::uint64_t revision = takeRevision();
  subtreeRevision_ = revision_ = revision;
  if (drawnByParent()) tellAncestors(parent_, revision);
}

void Node::moved(bool wasDrawn) {
  const std::uint64_t revision = takeRevision();
  revision_ = revision;
  // wasDrawn matters when a node is hidden or made clear: the parent no longer draws it, yet the
  // parent's picture has changed. Only revision_ moves on the node itself, as its own coordinates
  // show the same as before.
  if (wasDrawn || drawnByParent()) tellAncestors(parent_, revision);
}

void Node::tellAncestors(Node* from, std::uint64_t revision) {
  for (Node* n = from; n; n = n->parent_) {
    if (n->subtreeRevision_ == revision) return;  // told already, and those above it
    n->subtreeRevision_ = n->revision_ = revision;
    // This node has been marked by now; its parent shows nothing of it, so the climb ends.
    if (!n->drawnByParent()) return;
  }
}

bool Node::drawnByParent() const {
  if (!parent_) return false;
  // A mask counts whatever its own visible and alpha say.
  if (slot_ == Slot::Mask) return true;
  if (slot_ == Slot::Face && parent_->shownFace() != this) return false;
  return visible && !(alpha <= 0);  // as the renderer tells it, NaN drawn
}

// Sets only the back links; the caller stores the node and calls changed().
void Node::adopt(Node& node, Slot slot) {
  node.parent_ = this;
  node.slot_ = slot;
}

Node& Node::add(std::unique_ptr<Node> child) {
  adopt(*child, Slot::Child);
  children_.push_back(std::move(child));
  changed();
  return *children_.back();
}

Node& Node::addNode(std::string childName) { return add(std::make_unique<Node>(std::move(childName))); }

// Looks at direct children only, not faces or the mask, and returns null if there is no match.
// Ownership passes to the caller, so dropping the result destroys the child.
std::unique_ptr<Node> Node::remove(Node& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      std::unique_ptr<Node> owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      changed();
      return owned;
    }
  }
  return nullptr;
}

void Node::removeChildren() {
  if (children_.empty()) return;
  children_.clear();
  changed();
}

std::unique_ptr<Node> Node::replace(std::string_view childName, std::unique_ptr<Node> with) {
  for (auto& slot : children_) {
    if (slot->name == childName) {
      adopt(*with, Slot::Child);
      // After the swap `with` holds the old child. The new one keeps its own name, so a later
      // replace() finds it only if that name matches.
      std::swap(slot, with);
      with->parent_ = nullptr;
      changed();
      return with;
    }
  }
  add(std::move(with));
  return nullptr;
}

void Node::moveToTop(Node& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end() || it + 1 == children_.end()) return;
  // Moving a in [a, b, c] gives [b, c, a]; the others keep their order.
  std::rotate(it, it + 1, children_.end());
  changed();
}

Node* Node::child(std::string_view childName) const {
  for (const auto& c : children_) {
    if (c->name == childName) return c.get();
  }
  if (const Node* f = shownFace()) {
    for (const auto& c : f->children_) {
      if (c->name == childName) return c.get();
    }
  }
  return nullptr;
}

Node* Node::find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/a//b" finds the same node as "a/b", and an empty path gives
    // this node.
    if (!part.empty()) {
      at = at->child(part);
      if (!at) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(at);
}

Shape& Node::addRect(Rect r, Color fill, float radius) {
  Shape s;
  s.kind = radius > 0 ? ShapeKind::RoundRect : ShapeKind::Rect;
  s.rect = r;
  s.radius = radius;
  s.fill = fill;
  content.emplace_back(std::move(s));
  // The reference points into the content vector, so adding another item may invalidate it.
  return std::get<Shape>(content.back());
}

Shape& Node::addEllipse(Rect r, Color fill) {
  Shape s;
  s.kind = ShapeKind::Ellipse;
  s.rect = r;
  s.fill = fill;
  content.emplace_back(std::move(s));
  return std::get<Shape>(content.back());
}

Shape& Node::addPolygon(std::vector<Point> points, Color fill) {
  Shape s;
  s.kind = ShapeKind::Polygon;
  s.points = std::move(points);
  s.fill = fill;
  content.emplace_back(std::move(s));
  return std::get<Shape>(content.back());
}

Text& Node::addText(std::string text, Rect box, float size, Color color, Align align, FontRole role) {
  Text t;
  t.text = std::move(text);
  t.box = box;
  t.size = size;
  t.color = color;
  t.align = align;
  t.role = role;
  content.emplace_back(std::move(t));
  return std::get<Text>(content.back());
}

Bitmap& Node::addBitmap(platform::ImagePtr image, Rect rect) {
  Bitmap b;
  b.image = std::move(image);
  b.rect = rect;
  content.emplace_back(std::move(b));
  return std::get<Bitmap>(content.back());
}

TextField& Node::makeField(Text style, bool masked) {
  // An earlier field is destroyed here, along with its handlers and any reference to it.
  field_ = std::make_unique<TextField>();
  field_->style = std::move(style);
  field_->masked = masked;
  changed();
  return *field_;
}

TextField* Node::field() {
  // On a non-const node even a plain read picks this overload and counts as a change; read through
  // a const Node to avoid that.
  if (field_) changed();
  return field_.get();
}

Node& Node::addFace() {
  auto faceNode = std::make_unique<Node>("face" + std::to_string(faces_.size() + 1));
  adopt(*faceNode, Slot::Face);
  faces_.push_back(std::move(faceNode));
  // Grows in step with faces_, so n - 1 indexes both.
  faceSetups_.emplace_back();
  changed();
  return *faces_.back();
}

void Node::setFace(int n) {
  // face_ is 0 until the first call, so a first setFace(1) passes this check and runs the set-up
  // although face 1 was already showing.
  if (n < 1 || n > faceCount() || n == face_) return;
  face_ = n;
  changed();
  // Runs last, so that lookups by name inside the set-up reach the new face's children.
  if (faceSetups_[n - 1]) faceSetups_[n - 1]();
}

void Node::onFaceEnter(int n, std::function<void()> setup) {
  if (n >= 1 && n <= faceCount()) faceSetups_[n - 1] = std::move(setup);
}

Node* Node::faceNode(int n) { return n >= 1 && n <= faceCount() ? faces_[n - 1].get() : nullptr; }

const Node* Node::faceNode(int n) const { return n >= 1 && n <= faceCount() ? faces_[n - 1].get() : nullptr; }

void Node::setMask(std::unique_ptr<Node> maskNode) {
  if (!maskNode && !mask_) return;
  if (maskNode) adopt(*maskNode, Slot::Mask);
  mask_ = std::move(maskNode);
  changed();
}

Transform Node::stageTransform() const {
  Transform t = localTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Rect Node::contentBounds() const {
  Rect r;
  for (const Drawable& d : content) r = r.united(boxOf(d));
  if (field_) r = r.united(field_->style.box);
  return r;
}

template <typename Counts, typename Inner>
Rect Node::boundsWith(Counts&& counts, Inner&& inner) const {
  Rect r = contentBounds();
  // The face's bounds are joined unmapped, because a face is drawn in this node's coordinates.
  if (const Node* f = shownFace(); f && counts(*f)) r = r.united(inner(*f));
  for (const auto& c : children_) {
    if (counts(*c)) r = r.united(c->localTransform().map(inner(*c)));
  }
  if (mask_) {
    Rect m;
    for (const Drawable& d : mask_->content) {
      if (const auto* s = std::get_if<Shape>(&d)) m = m.united(s->box());
    }
    const float l = std::max(r.x, m.x), t = std::max(r.y, m.y);
    const float rr = std::min(r.right(), m.right()), b = std::min(r.bottom(), m.bottom());
    // Keeps the overlap: content from 0 to 100 under a mask from 60 to 160 leaves 60 to 100.
    // Without an overlap the result is an empty box, not one of negative size.
    r = rr > l && b > t ? Rect{l, t, rr - l, b - t} : Rect{};
  }
  return r;
}

Rect Node::localBounds() const {
  // Opacity is ignored here, unlike in drawnBounds(), so a clear but visible child still takes up
  // room.
  return boundsWith([](const Node& n) -> bool { return n.visible; }, [](const Node& n) { return n.localBounds(); });
}

Rect Node::drawnBounds(std::uint64_t pass) const {
  // Passes are numbered from 1 and boundsPass_ starts at 0, so a new node is always measured
  // first. A change made after that within the same pass is not seen.
  if (boundsPass_ != pass) {
    passBounds_ = boundsWith([](const Node& n) { return n.visible && n.alpha > 0; },
                             [pass](const Node& n) { return n.drawnBounds(pass); });
    boundsPass_ = pass;
  }
  return passBounds_;
}

std::uint64_t Node::newBoundsPass() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

Rect Node::bounds() const { return localTransform().map(localBounds()); }

Rect Node::stageBounds() const {
  // bounds() is already in the parent's coordinates, so the parent's transform is applied, not
  // this node's.
  const Transform toStageT = parent_ ? parent_->stageTransform() : Transform{};
  return toStageT.map(bounds());
}

void Node::setWidth(float w) {
  const Rect r = localBounds();
  // localBounds() leaves out the node's own scale, so repeated calls do not compound: a local
  // width of 200 and w = 100 give 0.5 each time. An empty node keeps its scale, which avoids
  // dividing by zero.
  if (r.w > 0) scaleX = w / r.w;
}

void Node::setHeight(float h) {
  const Rect r = localBounds();
  if (r.h > 0) scaleY = h / r.h;
}

bool Node::shown() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible) return false;
  }
  return true;
}

std::string Node::textContent() const {
  // Gives the real text even while the field is masked; shown() is what yields bullets.
  if (field_) return field_->text;
  for (const Drawable& d : content) {
    if (const auto* t = std::get_if<Text>(&d)) return t->text;
  }
  return {};
}

Stage* Node::stage() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null for a tree whose root belongs to no stage.
  return n->ownerStage_;
}

bool Node::maskHolds(Point local) const {
  for (const Drawable& d : mask_->content) {
    // Only shapes open the mask; text or bitmaps in it let nothing through. The caller must have
    // checked that mask_ is set.
    if (const auto* s = std::get_if<Shape>(&d); s && s->contains(local)) return true;
  }
  return false;
}

Node* Node::hitTest(Point local) {
  if (!visible || !touchable) return nullptr;
  // Tested before the children, so parts of them outside the mask cannot be pressed either.
  if (mask_ && !maskHolds(local)) return nullptr;
  // The search runs opposite to drawing order: children from the last, then the shown face, the
  // field and the content, so the topmost wins.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Node& c = **it;
    // A node scaled flat covers nothing (its inverse would map every point onto its origin).
    const Transform t = c.localTransform();
    if (t.a * t.d - t.b * t.c == 0) continue;
    if (Node* hit = c.hitTest(t.inverted().map(local))) return hit;
  }
  if (Node* f = shownFace()) {
    if (Node* hit = f->hitTest(local)) return hit;
  }
  if (field_ && field_->style.box.contains(local)) return this;
  for (auto it = content.rbegin(); it != content.rend(); ++it) {
    if (const auto* s = std::get_if<Shape>(&*it)) {
      if (s->contains(local)) return this;
    } else {
      const Rect box = boxOf(*it);
      // An item with an empty box lets the press fall through to what lies below.
      if (box.w > 0 && box.h > 0 && box.contains(local)) return this;
    }
  }
  return nullptr;
}

}  // namespace ui
