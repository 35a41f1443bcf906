// ui::Node: lookup, faces, bounds, sizes, masks and revisions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/display/node.h"

namespace ui {
namespace {

const Color kRed = Color::rgb(0xFF0000);

// A path names children only. A face is never a step in it: the children of the shown face are
// found as if they sat directly under the panel, while those of the other face are not found at
// all.
TEST(Node, FindsChildrenByNameAndPathIncludingTheShownFace) {
  Node root("root");
  Node& panel = root.addNode("panel");
  panel.addNode("txt1");
  Node& f1 = panel.addFace();
  Node& f2 = panel.addFace();
  f1.addNode("only1");
  f2.addNode("only2");
  EXPECT_EQ(root.find("panel/txt1"), panel.child("txt1"));
  // The parent is the face and not the panel, so code that walks upwards from a found node meets
  // one more level than the path shows.
  EXPECT_EQ(root.find("panel/only1")->parent(), &f1);
  EXPECT_EQ(root.find("panel/only2"), nullptr);
  panel.setFace(2);
  EXPECT_EQ(root.find("panel/only1"), nullptr);
  EXPECT_EQ(root.find("panel/only2")->parent(), &f2);
  EXPECT_EQ(root.find("nope/txt1"), nullptr);
  // An empty path has no step to take and gives the node it was asked on.
  EXPECT_EQ(root.find(""), &root);
}

TEST(Node, ReplaceKeepsThePlaceAndMoveToTopReorders) {
  Node root;
  root.addNode("a");
  root.addNode("b");
  root.addNode("c");
  // replace() hands the old node back to the caller, who now owns it; it is detached, so its
  // parent is null. Dropping the result would destroy it.
  auto old = root.replace("b", std::make_unique<Node>("b"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_EQ(root.children()[1]->name, "b");
  EXPECT_NE(root.children()[1].get(), old.get());
  // The top is the end of the child list, as later children lie over earlier ones: a, b, c becomes
  // b, c, a.
  root.moveToTop(*root.child("a"));
  std::vector<std::string> order;
  for (const auto& c : root.children()) order.push_back(c->name);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(NodeFaces, SetUpRunsOncePerEntry) {
  Node n;
  n.addFace();
  n.addFace();
  // Face numbers start at 1, so slot 0 stays unused and the index equals the face number.
  int entered[3] = {0, 0, 0};
  n.onFaceEnter(1, [&] { ++entered[1]; });
  n.onFaceEnter(2, [&] { ++entered[2]; });
  EXPECT_EQ(n.face(), 1);  // face 1 is shown before any setFace, but not entered
  EXPECT_EQ(entered[1], 0);

  n.setFace(1);
  EXPECT_EQ(entered[1], 1);
  n.setFace(1);  // already shown
  EXPECT_EQ(entered[1], 1);
  n.setFace(2);
  n.setFace(2);
  EXPECT_EQ(entered[2], 1);
  EXPECT_EQ(n.face(), 2);
  n.setFace(1);  // entered again after another face
  EXPECT_EQ(entered[1], 2);
  // With two faces the valid numbers are 1 and 2. Both 0 and 3 are ignored: the shown face stays,
  // and no enter callback runs.
  n.setFace(0);
  n.setFace(3);
  EXPECT_EQ(n.face(), 1);
  // Two entries of face 1 and one of face 2; the ignored calls added none.
  EXPECT_EQ(entered[1] + entered[2], 3);
  EXPECT_EQ(n.shownFace(), n.faceNode(1));
}

TEST(NodeFaces, OnlyTheShownFaceCountsForBoundsAndPresses) {
  Node n;
  n.addFace().addRect({0, 0, 10, 10}, kRed);
  Node& f2 = n.addFace();
  f2.addRect({100, 0, 50, 20}, kRed);
  EXPECT_FLOAT_EQ(n.localBounds().w, 10);
  // The press lands on the face node, which owns the rectangle, and not on the node that holds the
  // faces.
  EXPECT_EQ(n.hitTest({5, 5}), n.faceNode(1));
  n.setFace(2);
  // The bounds start at 100 and not at 0, so the first face's rectangle has dropped out instead of
  // being joined with the second.
  EXPECT_FLOAT_EQ(n.localBounds().x, 100);
  EXPECT_FLOAT_EQ(n.localBounds().w, 50);
  EXPECT_EQ(n.hitTest({5, 5}), nullptr);
  EXPECT_EQ(n.hitTest({110, 5}), &f2);
  f2.visible = false;  // a hidden face shows nothing and takes no press
  EXPECT_EQ(n.hitTest({110, 5}), nullptr);
  EXPECT_FLOAT_EQ(n.localBounds().w, 0);
}

TEST(NodeGeometry, BoundsFollowTransformsAndSkipHiddenChildren) {
  Node parent;
  parent.x = 10;
  parent.y = 20;
  parent.scaleX = 2;
  Node& kid = parent.addNode("kid");
  kid.addRect({0, 0, 30, 40}, kRed);
  kid.x = 5;
  Node& hidden = parent.addNode("hidden");
  hidden.addRect({0, 0, 1000, 1000}, kRed);
  hidden.visible = false;
  // bounds() includes the node's own placement. The left edge is 10 + 5 * 2 = 20, the width 30 * 2
  // = 60, and the height stays 40 as only x is scaled. Counting the hidden child would make the
  // width 2000 or more.
  const Rect b = parent.bounds();
  EXPECT_FLOAT_EQ(b.x, 20);
  EXPECT_FLOAT_EQ(b.y, 20);
  EXPECT_FLOAT_EQ(b.w, 60);
  EXPECT_FLOAT_EQ(b.h, 40);
  const Rect s = kid.stageBounds();
  EXPECT_FLOAT_EQ(s.x, 20);
  EXPECT_FLOAT_EQ(s.w, 60);
  // The kid's offset is added before the parent's scale applies: x is 10 + (5 + 10) * 2 = 40, and
  // y is 20 + 10 = 30. toLocal must undo the same steps in reverse.
  const Point p = kid.toStage({10, 10});
  EXPECT_FLOAT_EQ(p.x, 40);
  EXPECT_FLOAT_EQ(p.y, 30);
  const Point back = kid.toLocal(p);
  EXPECT_FLOAT_EQ(back.x, 10);
  EXPECT_FLOAT_EQ(back.y, 10);
}

TEST(NodeGeometry, DrawnBoundsLeaveOutTransparentChildrenAndHoldForOnePass) {
  Node parent;
  Node& near = parent.addNode("near");
  near.addRect({0, 0, 10, 10}, kRed);
  Node& far = parent.addNode("far");
  far.x = 1000;
  far.addNode("inner").addRect({0, 0, 10, 10}, kRed);
  // drawnBounds() keeps its result under the pass number it is given. A caller has to take a new
  // number after changing the tree, or it gets the earlier result back.
  const std::uint64_t first = Node::newBoundsPass();
  // The near child covers 0 to 10 and the far one 1000 to 1010, which together are 1010 wide.
  EXPECT_FLOAT_EQ(parent.drawnBounds(first).w, 1010);
  far.alpha = 0;  // drawn as nothing, though still counted by localBounds
  EXPECT_FLOAT_EQ(parent.drawnBounds(first).w, 1010) << "kept for the pass";
  const std::uint64_t second = Node::newBoundsPass();
  EXPECT_FLOAT_EQ(parent.drawnBounds(second).w, 10);
  EXPECT_FLOAT_EQ(parent.localBounds().w, 1010);
  // Opacity is restored first, so that the next check rests on visibility alone.
  far.alpha = 1;
  far.visible = false;
  EXPECT_FLOAT_EQ(parent.drawnBounds(Node::newBoundsPass()).w, 10);
  far.visible = true;
  // The move is two levels down, and the new pass still has to pick it up: 1000 + 20 + 10 = 1030.
  far.child("inner")->x = 20;
  EXPECT_FLOAT_EQ(parent.drawnBounds(Node::newBoundsPass()).w, 1030);
}

TEST(NodeGeometry, SettingWidthOrHeightScalesToThatSize) {
  Node n;
  n.addRect({0, 0, 200, 50}, kRed);
  // The scale is the wanted size over the unscaled size: 100 / 200 = 0.5, and below it 150 / 50 =
  // 3.
  n.setWidth(100);
  n.setHeight(150);
  EXPECT_FLOAT_EQ(n.scaleX, 0.5f);
  EXPECT_FLOAT_EQ(n.scaleY, 3);
  EXPECT_FLOAT_EQ(n.width(), 100);
  EXPECT_FLOAT_EQ(n.height(), 150);
  n.setWidth(100);  // idempotent: measured before scaling
  EXPECT_FLOAT_EQ(n.scaleX, 0.5f);
  // A node without content has width 0, so no scale can reach 100. The scale is left at 1 instead
  // of dividing by zero.
  Node empty;
  empty.setWidth(100);
  EXPECT_EQ(empty.scaleX, 1);
}

TEST(NodeMask, ClipsBoundsAndPressesToItsShapes) {
  Node n;
  n.addRect({0, 0, 100, 100}, kRed);
  Node& kid = n.addNode("kid");
  kid.addRect({0, 0, 300, 300}, kRed);
  // The mask's shapes act together as a union: a rectangle over x 50 to 90 and y 0 to 40, and an
  // ellipse over x 0 to 20 and y 60 to 80.
  auto mask = std::make_unique<Node>("mask");
  mask->addRect({50, 0, 40, 40}, kRed);
  mask->addEllipse({0, 60, 20, 20}, kRed);
  // setMask() takes ownership, so the raw pointer is taken before the move to compare with
  // afterwards.
  Node* m = mask.get();
  n.setMask(std::move(mask));
  EXPECT_EQ(n.mask(), m);
  // This point lies on both the node and the kid but in neither mask shape, so it hits nothing.
  EXPECT_EQ(n.hitTest({25, 25}), nullptr);
  EXPECT_EQ(n.hitTest({75, 25}), &kid);  // children are clipped too, but pressable inside
  EXPECT_EQ(n.hitTest({95, 25}), nullptr);
  EXPECT_EQ(n.hitTest({10, 70}), &kid);
  EXPECT_EQ(n.hitTest({250, 250}), nullptr);
  // The 300 by 300 content is cut to the box around both mask shapes: the right edge comes from
  // the rectangle at 90, the bottom edge from the ellipse at 80.
  const Rect b = n.localBounds();
  EXPECT_FLOAT_EQ(b.x, 0);
  EXPECT_FLOAT_EQ(b.y, 0);
  EXPECT_FLOAT_EQ(b.w, 90);
  EXPECT_FLOAT_EQ(b.h, 80);
}

TEST(NodeHit, ChildrenOnTopThenFieldThenContent) {
  Node n;
  n.addRect({0, 0, 100, 100}, kRed);
  Node& top = n.addNode("top");
  top.addEllipse({0, 0, 50, 50}, kRed);
  EXPECT_EQ(n.hitTest({25, 25}), &top);
  EXPECT_EQ(n.hitTest({2, 2}), &n);  // outside the ellipse's curve
  EXPECT_EQ(n.hitTest({101, 50}), nullptr);
  // The slanted edge runs where x + y = 300. The point (210, 10) sums to 220 and is inside; (290,
  // 90) sums to 380 and is outside, although it lies in the polygon's bounding box.
  n.addPolygon({{200, 0}, {300, 0}, {200, 100}}, kRed);
  EXPECT_EQ(n.hitTest({210, 10}), &n);
  EXPECT_EQ(n.hitTest({290, 90}), nullptr);
}

TEST(NodeHit, ASquashedNodeCatchesNothing) {
  // A node scaled to zero (a collapsed bar) must not catch presses all over its parent.
  Node n;
  Node& bar = n.addNode("bar");
  bar.addRect({0, 0, 100, 100}, kRed);
  // A zero scale has no inverse, so a point of the parent cannot be mapped into the bar. Falling
  // back to some fixed local point would make the bar answer for every press.
  bar.scaleX = 0;
  EXPECT_EQ(n.hitTest({0, 0}), nullptr);
  EXPECT_EQ(n.hitTest({500, 500}), nullptr);
  // Nor does content of no size.
  Node dot;
  dot.addText("", {}, 10, kRed);
  dot.addRect({}, kRed);
  EXPECT_EQ(dot.hitTest({0, 0}), nullptr);
}

// There is no way to a drawn property that does not count: properties are not copied out as
// handles, content is iterated read-only, and a read-only node gives a read-only field.
static_assert(!std::is_copy_constructible_v<decltype(Node::x)>);
// Iterating gives read-only items even on a Content that may be changed, so a loop over it cannot
// alter an item uncounted. The tests below change items through the index, front(), back() and
// edit() instead.
static_assert(std::is_same_v<decltype(std::declval<Content&>().begin()), Content::Items::const_iterator>);
static_assert(std::is_same_v<decltype(std::declval<const Node&>().field()), const TextField*>);
static_assert(std::is_same_v<decltype(std::declval<const Node&>().mask()), const Node*>);
static_assert(std::is_same_v<decltype(std::declval<const Node&>().shownFace()), const Node*>);

// A node `n` with something of every kind, under `panel` under `root`.
struct Tree {
  // The change tables depend on this order. The rectangle is the first item and the text the
  // second and last, which std::get relies on; kid2 is the last child and empty; face 1 of two is
  // shown. A new item or child may have to go elsewhere.
  Tree() {
    n.addRect({0, 0, 100, 50}, kRed);
    n.addText("Mali", {0, 0, 100, 20}, 16, kRed);
    n.addNode("kid").addRect({0, 0, 10, 10}, kRed);
    n.addNode("kid2");
    n.addFace().addRect({0, 0, 10, 10}, kRed);
    n.addFace();
    n.setFace(1);
    n.makeField(Text{});
    auto m = std::make_unique<Node>("mask");
    m->addRect({0, 0, 100, 50}, kRed);
    n.setMask(std::move(m));
  }
  // The order of these members matters: panel and n refer to nodes owned by the ones above them,
  // and members are initialised in the order they are declared.
  Node root{"root"};
  Node& panel = root.addNode("panel");
  Node& n = panel.addNode("n");
};

struct Revisions {
  // Takes the numbers before a change. revision() also covers the node's own placement, while
  // subtreeRevision() covers only what is drawn inside it, so the two together tell a moved node
  // from a redrawn one.
  explicit Revisions(const Tree& t)
      : own(t.n.revision()),
        subtree(t.n.subtreeRevision()),
        panel(t.panel.subtreeRevision()),
        root(t.root.revision()) {}
  std::uint64_t own, subtree, panel, root;
};

// One named way to alter the node n of a Tree; the name tells in a failure which row of the table
// it came from.
struct Change {
  const char* what;
  std::function<void(Node&)> change;
};

TEST(NodeRevision, EveryPlacementChangeMovesTheNodeAndItsAncestorsButNotItsSubtree) {
  // Each value has to differ from what the tree starts with, or nothing would count as changed.
  // The node is 100 by 50, so setWidth(200) gives scaleX 2, while setWidth(100) would leave it at
  // 1.
  const std::vector<Change> changes = {
      {"x", [](Node& n) { n.x = 5; }},
      {"y", [](Node& n) { n.y = 5; }},
      {"scaleX", [](Node& n) { n.scaleX = 2; }},
      {"scaleY", [](Node& n) { n.scaleY = 2; }},
      {"alpha", [](Node& n) { n.alpha = 0.5f; }},
      {"rotation", [](Node& n) { n.rotation = 10; }},
      {"rotationX", [](Node& n) { n.rotationX = 10; }},
      {"rotationY", [](Node& n) { n.rotationY = 10; }},
      {"visible", [](Node& n) { n.visible = false; }},
      {"x +=", [](Node& n) { n.x += 1; }},
      {"y -=", [](Node& n) { n.y -= 1; }},
      {"scaleX *=", [](Node& n) { n.scaleX *= 2; }},
      {"scaleY /=", [](Node& n) { n.scaleY /= 2; }},
      {"from another node", [](Node& n) { n.x = n.child("kid")->scaleX; }},
      {"setWidth", [](Node& n) { n.setWidth(200); }},
      {"setHeight", [](Node& n) { n.setHeight(200); }},
  };
  for (const Change& c : changes) {
    // A fresh tree for each row, so that no row builds on the change of another.
    Tree t;
    const Revisions before(t);
    c.change(t.n);
    EXPECT_NE(t.n.revision(), before.own) << c.what;
    EXPECT_EQ(t.n.subtreeRevision(), before.subtree) << c.what << ": the node's own placement is left out";
    // The placement of n is part of what the panel draws, so it shows in the panel's subtree
    // number though not in that of n.
    EXPECT_NE(t.panel.subtreeRevision(), before.panel) << c.what;
    EXPECT_NE(t.root.revision(), before.root) << c.what;
  }
}

TEST(NodeRevision, EveryChangeOfWhatTheSubtreeDrawsMovesItAndItsAncestors) {
  // The text is the second item that Tree adds. std::get throws if another kind of item stands
  // there.
  auto text = [](Node& n) -> Text& { return std::get<Text>(n.content[1]); };
  // Besides plain setters, the table covers changes made through something handed out: an item of
  // the content, the container from edit(), the field, the mask, a face or a child. Each of these
  // has to report back to n.
  const std::vector<Change> changes = {
      {"addRect", [](Node& n) { n.addRect({}, kRed); }},
      {"addEllipse", [](Node& n) { n.addEllipse({}, kRed); }},
      {"addPolygon", [](Node& n) { n.addPolygon({}, kRed); }},
      {"addText", [](Node& n) { n.addText("", {}, 10, kRed); }},
      {"addBitmap", [](Node& n) { n.addBitmap(nullptr); }},
      {"clearContent", [](Node& n) { n.clearContent(); }},
      {"a text run's text", [&](Node& n) { text(n).text = "Chai"; }},
      {"a shape's fill", [](Node& n) { std::get<Shape>(n.content.front()).fill = Color::rgb(0); }},
      {"the last item", [](Node& n) { std::get<Text>(n.content.back()).wrap = true; }},
      {"emplace_back", [](Node& n) { n.content.emplace_back(Shape{}); }},
      {"erase", [](Node& n) { n.content.erase(n.content.begin()); }},
      {"edit", [](Node& n) { std::erase_if(n.content.edit(), [](const Drawable&) { return true; }); }},
      {"makeField", [](Node& n) { n.makeField(Text{}, true); }},
      {"the field's text", [](Node& n) { n.field()->text = "typed"; }},
      {"the field's focus", [](Node& n) { n.field()->focused = true; }},
      {"setFace", [](Node& n) { n.setFace(2); }},
      {"addFace", [](Node& n) { n.addFace(); }},
      {"the shown face's content", [](Node& n) { n.shownFace()->addRect({}, kRed); }},
      {"the shown face's opacity", [](Node& n) { n.shownFace()->alpha = 0.5f; }},
      {"setMask", [](Node& n) { n.setMask(std::make_unique<Node>()); }},
      {"no mask", [](Node& n) { n.setMask(nullptr); }},
      {"the mask's shape", [](Node& n) { std::get<Shape>(n.mask()->content.front()).rect.w = 10; }},
      {"add", [](Node& n) { n.addNode("new"); }},
      {"make", [](Node& n) { n.make<Node>("new"); }},
      {"remove", [](Node& n) { n.remove(*n.child("kid")); }},
      {"removeChildren", [](Node& n) { n.removeChildren(); }},
      {"replace", [](Node& n) { n.replace("kid", std::make_unique<Node>("kid")); }},
      {"moveToTop", [](Node& n) { n.moveToTop(*n.child("kid")); }},
      {"a child moved", [](Node& n) { n.child("kid")->x = 3; }},
      {"a child hidden", [](Node& n) { n.child("kid")->visible = false; }},
      {"a grandchild added", [](Node& n) { n.child("kid")->addNode("g"); }},
  };
  for (const Change& c : changes) {
    Tree t;
    const Revisions before(t);
    c.change(t.n);
    EXPECT_NE(t.n.revision(), before.own) << c.what;
    // Unlike a change of placement, these also move the node's own subtree number.
    EXPECT_NE(t.n.subtreeRevision(), before.subtree) << c.what;
    EXPECT_NE(t.panel.subtreeRevision(), before.panel) << c.what;
    EXPECT_NE(t.root.revision(), before.root) << c.what;
  }
}

TEST(NodeRevision, ReadingOrSettingWhatIsAlreadyThereMovesNothing) {
  // Each row writes a value already held, asks for something that cannot apply, or only reads.
  // kid2 serves for the clearing rows because it is the last child and has no children, content or
  // mask.
  const std::vector<Change> changes = {
      {"the same x", [](Node& n) { n.x = 0; }},
      {"the same visibility", [](Node& n) { n.visible = true; }},
      {"the same opacity", [](Node& n) { n.alpha = n.alpha; }},
      {"nothing added", [](Node& n) { n.scaleX += 0; }},
      {"the face shown", [](Node& n) { n.setFace(1); }},
      {"a face out of range", [](Node& n) { n.setFace(3); }},
      {"the top child to the top", [](Node& n) { n.moveToTop(*n.child("kid2")); }},
      {"no children removed", [](Node& n) { n.child("kid2")->removeChildren(); }},
      {"no content cleared", [](Node& n) { n.child("kid2")->clearContent(); }},
      {"no mask taken away", [](Node& n) { n.child("kid2")->setMask(nullptr); }},
      {"reads",
       [](Node& n) {
         const Node& r = n;
         float sum = n.x + n.y * 2 + r.scaleX;
         for (const Drawable& d : n.content) sum += boxOf(d).w;
         sum += r.field()->text.size() + r.localBounds().w + n.bounds().w + n.stageBounds().w + n.width();
         sum += n.drawnBounds(Node::newBoundsPass()).w + n.contentBounds().w;
         // Using the sum keeps the reads from being idle expressions, and a positive value shows
         // they met real sizes.
         EXPECT_GT(sum, 0);
         // The kid, the shown face and the node's own rectangle all cover (1, 1); the kid is the
         // one that takes the press.
         EXPECT_EQ(n.hitTest({1, 1}), n.child("kid"));
         EXPECT_EQ(n.find("kid"), n.child("kid"));
         // The content still holds the run "Mali", but the node also has a field, and the field is
         // empty.
         EXPECT_EQ(n.textContent(), "");
         EXPECT_TRUE(n.shown());
         EXPECT_NE(r.shownFace(), nullptr);
         EXPECT_NE(r.mask(), nullptr);
       }},
  };
  for (const Change& c : changes) {
    Tree t;
    const Revisions before(t);
    c.change(t.n);
    EXPECT_EQ(t.n.revision(), before.own) << c.what;
    EXPECT_EQ(t.n.subtreeRevision(), before.subtree) << c.what;
    EXPECT_EQ(t.root.revision(), before.root) << c.what;
  }
}

// A change that the parent does not draw stops at the node that hides it, and showing that
// node tells the ancestors. A mask counts whatever its own visibility.
TEST(NodeRevision, AChangeOutOfSightGoesNoHigherThanWhatHidesIt) {
  struct Case {
    const char* what;
    // Hides a node and returns it. It runs before the numbers are read, because hiding is itself a
    // change that the ancestors see.
    std::function<Node&(Tree&)> hide;  // the hidden node, under the panel
    std::function<void(Tree&)> show;
  };
  const std::vector<Case> cases = {
      {"hidden",
       [](Tree& t) -> Node& {
         t.n.visible = false;
         return t.n;
       },
       [](Tree& t) { t.n.visible = true; }},
      {"clear",
       [](Tree& t) -> Node& {
         t.n.alpha = 0;
         return t.n;
       },
       [](Tree& t) { t.n.alpha = 0.1f; }},
      {"a face not shown",
       [](Tree& t) -> Node& {
         t.panel.addFace();
         t.panel.addFace();
         t.panel.setFace(1);
         return *t.panel.faceNode(2);
       },
       [](Tree& t) { t.panel.setFace(2); }},
  };
  for (const Case& k : cases) {
    Tree t;
    Node& hidden = k.hide(t);
    const std::uint64_t panel = t.panel.subtreeRevision(), root = t.root.revision();
    const std::uint64_t own = hidden.subtreeRevision();
    hidden.addRect({0, 0, 5, 5}, kRed);
    // Both kinds of change are made while hidden, content and placement, and neither may climb
    // past the hidden node.
    hidden.x = 7;
    EXPECT_NE(hidden.subtreeRevision(), own) << k.what;
    EXPECT_EQ(t.panel.subtreeRevision(), panel) << k.what;
    EXPECT_EQ(t.root.revision(), root) << k.what;
    k.show(t);
    // Showing the node has to tell the ancestors, as the changes made meanwhile never reached
    // them.
    EXPECT_NE(t.panel.subtreeRevision(), panel) << k.what;
    EXPECT_NE(t.root.revision(), root) << k.what;
  }

  Tree t;
  t.n.mask()->visible = false;
  const std::uint64_t root = t.root.revision();
  std::get<Shape>(t.n.mask()->content.front()).rect.h = 5;
  EXPECT_NE(t.root.revision(), root) << "a hidden mask still clips";
}

// Changes made between two reads share a number and climb only to the first ancestor that
// has it; each still reaches every ancestor that draws it, whatever came before.
TEST(NodeRevision, ChangesBetweenTwoReadsReachEveryAncestorThatDrawsThem) {
  struct Case {
    const char* what;
    std::function<void(Node& root, Node& a, Node& b)> steps;
  };
  // Each case lets an ancestor already hold the run's number, or a node change while cut off from
  // it. In the second case, hiding b marks the root, the leaf's change stops at b, and showing b
  // must still leave the root up to date.
  const std::vector<Case> cases = {
      {"one branch, then another",
       [](Node&, Node& a, Node& b) {
         a.child("leaf")->x = 1;
         b.child("leaf")->addRect({}, kRed);
       }},
      {"hidden, then shown",
       [](Node&, Node&, Node& b) {
         b.visible = false;
         b.child("leaf")->x = 1;
         b.visible = true;
       }},
      {"a face not shown, then shown",
       [](Node&, Node&, Node& b) {
         b.addFace();
         b.addFace().addNode("x").addRect({}, kRed);
         b.setFace(2);
       }},
      {"built apart, then added",
       [](Node&, Node&, Node& b) {
         auto n = std::make_unique<Node>("n");
         n->addNode("k").x = 4;
         b.add(std::move(n));
       }},
  };
  for (const Case& k : cases) {
    Node root("root");
    Node& a = root.addNode("a");
    a.addNode("leaf");
    Node& b = root.addNode("b");
    b.addNode("leaf");
    // These reads close the run before, so the steps that follow take a new number.
    const std::uint64_t rootBefore = root.subtreeRevision(), bBefore = b.revision();
    k.steps(root, a, b);
    EXPECT_NE(b.revision(), bBefore) << k.what;
    EXPECT_NE(root.subtreeRevision(), rootBefore) << k.what;
    // Equal numbers show that the root was reached by the same run as b, whether the climb went
    // all the way or stopped at an ancestor already marked.
    EXPECT_EQ(root.subtreeRevision(), b.revision()) << k.what << ": one number for the run";
  }
}

TEST(NodeRevision, ANewNodeTakesANumberNoNodeHadBefore) {
  std::uint64_t highest = 0;
  for (int i = 0; i < 3; ++i) {
    // The node is destroyed at the end of each round, and the next may be placed at the same
    // address. As its number is above any the old one had, address and number together cannot
    // mistake one for the other. The first round also requires a number above 0.
    auto node = std::make_unique<Node>();
    EXPECT_GT(node->subtreeRevision(), highest);
    EXPECT_EQ(node->revision(), node->subtreeRevision());
    node->addRect({}, kRed);
    node->x = 4;
    highest = node->revision();
  }
}

TEST(TextFieldShown, MasksEveryCodePoint) {
  TextField f;
  // Three code points in seven bytes: one for the letter a and three for each Thai character.
  // Masking by bytes would show seven bullets instead of three.
  f.text = "a\xE0\xB8\x81\xE0\xB8\xB2";  // aกา
  EXPECT_EQ(f.shown(), f.text);
  f.masked = true;
  EXPECT_EQ(f.shown(), "\u2022\u2022\u2022");
}

}  // namespace
}  // namespace ui
