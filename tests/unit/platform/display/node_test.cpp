// ui::Node: lookup, faces, bounds, sizes and masks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/node.h"

namespace ui {
namespace {

const Color kRed = Color::rgb(0xFF0000);

TEST(Node, FindsChildrenByNameAndPathIncludingTheShownFace) {
  Node root("root");
  Node& panel = root.addNode("panel");
  panel.addNode("txt1");
  Node& f1 = panel.addFace();
  Node& f2 = panel.addFace();
  f1.addNode("only1");
  f2.addNode("only2");
  // A path names no face: lookup goes through the shown one, so only1 is found as if it were the
  // panel's own child. Children of a face that is not shown are not found.
  EXPECT_EQ(root.find("panel/txt1"), panel.child("txt1"));
  EXPECT_EQ(root.find("panel/only1")->parent(), &f1);
  EXPECT_EQ(root.find("panel/only2"), nullptr);
  panel.setFace(2);
  EXPECT_EQ(root.find("panel/only1"), nullptr);
  EXPECT_EQ(root.find("panel/only2")->parent(), &f2);
  EXPECT_EQ(root.find("nope/txt1"), nullptr);
  // An empty path means the node itself.
  EXPECT_EQ(root.find(""), &root);
}

TEST(Node, ReplaceKeepsThePlaceAndMoveToTopReorders) {
  Node root;
  root.addNode("a");
  root.addNode("b");
  root.addNode("c");
  // The replaced node is handed back to the caller, without a parent. Holding it here also keeps
  // its address in use, so the pointer comparison below cannot match by chance.
  auto old = root.replace("b", std::make_unique<Node>("b"));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->parent(), nullptr);
  EXPECT_EQ(root.children()[1]->name, "b");
  EXPECT_NE(root.children()[1].get(), old.get());
  // The last child is the topmost, so moving "a" up turns a, b, c into b, c, a.
  root.moveToTop(*root.child("a"));
  std::vector<std::string> order;
  for (const auto& c : root.children()) order.push_back(c->name);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

TEST(NodeFaces, SetUpRunsOncePerEntry) {
  Node n;
  n.addFace();
  n.addFace();
  // Indexed by face number; slot 0 stays unused because faces count from 1.
  int entered[3] = {0, 0, 0};
  n.onFaceEnter(1, [&] { ++entered[1]; });
  n.onFaceEnter(2, [&] { ++entered[2]; });
  EXPECT_EQ(n.face(), 1);  // face 1 is shown before any setFace, but not entered
  EXPECT_EQ(entered[1], 0);

  // Shown is not the same as entered: the first setFace(1) runs the set-up although face 1 is
  // already visible.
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
  // Only faces 1 and 2 exist. Numbers outside that range are ignored, so the face and the total of
  // 2 + 1 = 3 entries stay as they were.
  n.setFace(0);
  n.setFace(3);
  EXPECT_EQ(n.face(), 1);
  EXPECT_EQ(entered[1] + entered[2], 3);
  EXPECT_EQ(n.shownFace(), n.faceNode(1));
}

TEST(NodeFaces, OnlyTheShownFaceCountsForBoundsAndPresses) {
  Node n;
  n.addFace().addRect({0, 0, 10, 10}, kRed);
  Node& f2 = n.addFace();
  f2.addRect({100, 0, 50, 20}, kRed);
  EXPECT_FLOAT_EQ(n.localBounds().w, 10);
  // The hit is the face node that holds the shape, not the node that owns the faces.
  EXPECT_EQ(n.hitTest({5, 5}), n.faceNode(1));
  n.setFace(2);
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
  // The kid spans 5 to 35 across. Doubled and moved by 10 that is 20 to 80, so the width is 60;
  // the height is not scaled. The hidden child would otherwise stretch the box to thousands.
  const Rect b = parent.bounds();
  EXPECT_FLOAT_EQ(b.x, 20);
  EXPECT_FLOAT_EQ(b.y, 20);
  EXPECT_FLOAT_EQ(b.w, 60);
  EXPECT_FLOAT_EQ(b.h, 40);
  const Rect s = kid.stageBounds();
  EXPECT_FLOAT_EQ(s.x, 20);
  EXPECT_FLOAT_EQ(s.w, 60);
  // Scale comes before the shift: (10 + 5) * 2 + 10 = 40 across and 10 + 20 = 30 down. toLocal has
  // to undo exactly this.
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
  // drawnBounds keeps its result under the pass number. A change made during a pass shows only
  // after a new number is taken, so a caller must take one after changing nodes.
  const std::uint64_t first = Node::newBoundsPass();
  EXPECT_FLOAT_EQ(parent.drawnBounds(first).w, 1010);
  far.alpha = 0;  // drawn as nothing, though still counted by localBounds
  EXPECT_FLOAT_EQ(parent.drawnBounds(first).w, 1010) << "kept for the pass";
  const std::uint64_t second = Node::newBoundsPass();
  EXPECT_FLOAT_EQ(parent.drawnBounds(second).w, 10);
  // localBounds looks at visible but not at alpha, so it still counts the transparent child.
  EXPECT_FLOAT_EQ(parent.localBounds().w, 1010);
  far.alpha = 1;
  far.visible = false;
  EXPECT_FLOAT_EQ(parent.drawnBounds(Node::newBoundsPass()).w, 10);
  far.visible = true;
  // The move is two levels down, and the new pass must still pick it up: 1000 + 20 + 10 = 1030.
  far.child("inner")->x = 20;
  EXPECT_FLOAT_EQ(parent.drawnBounds(Node::newBoundsPass()).w, 1030);
}

TEST(NodeGeometry, SettingWidthOrHeightScalesToThatSize) {
  Node n;
  n.addRect({0, 0, 200, 50}, kRed);
  n.setWidth(100);
  n.setHeight(150);
  // The factor is the wanted size over the unscaled one: 100 / 200 and 150 / 50.
  EXPECT_FLOAT_EQ(n.scaleX, 0.5f);
  EXPECT_FLOAT_EQ(n.scaleY, 3);
  EXPECT_FLOAT_EQ(n.width(), 100);
  EXPECT_FLOAT_EQ(n.height(), 150);
  n.setWidth(100);  // idempotent: measured before scaling
  EXPECT_FLOAT_EQ(n.scaleX, 0.5f);
  Node empty;
  empty.setWidth(100);
  // With no content there is no width to divide by, so the scale is left at 1.
  EXPECT_EQ(empty.scaleX, 1);
}

TEST(NodeMask, ClipsBoundsAndPressesToItsShapes) {
  Node n;
  n.addRect({0, 0, 100, 100}, kRed);
  Node& kid = n.addNode("kid");
  kid.addRect({0, 0, 300, 300}, kRed);
  auto mask = std::make_unique<Node>("mask");
  mask->addRect({50, 0, 40, 40}, kRed);
  mask->addEllipse({0, 60, 20, 20}, kRed);
  // Taken before the move, which leaves the unique_ptr empty.
  Node* m = mask.get();
  n.setMask(std::move(mask));
  EXPECT_EQ(n.mask(), m);
  // Inside the node's own rectangle and the kid, yet in neither mask shape, so the press falls
  // through.
  EXPECT_EQ(n.hitTest({25, 25}), nullptr);
  EXPECT_EQ(n.hitTest({75, 25}), &kid);  // children are clipped too, but pressable inside
  EXPECT_EQ(n.hitTest({95, 25}), nullptr);
  EXPECT_EQ(n.hitTest({10, 70}), &kid);
  EXPECT_EQ(n.hitTest({250, 250}), nullptr);
  // The content reaches 300 each way but is cut to the box around both mask shapes: right edge 50
  // + 40 = 90, bottom edge 60 + 20 = 80.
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
  // The point is in the ellipse's box but about 32.5 from its centre, with a radius of 25, so the
  // press goes on to the rectangle below.
  EXPECT_EQ(n.hitTest({2, 2}), &n);  // outside the ellipse's curve
  EXPECT_EQ(n.hitTest({101, 50}), nullptr);
  n.addPolygon({{200, 0}, {300, 0}, {200, 100}}, kRed);
  EXPECT_EQ(n.hitTest({210, 10}), &n);
  // Inside the triangle's box but beyond its slanted side, so shapes are tested by their outline
  // and not by their box.
  EXPECT_EQ(n.hitTest({290, 90}), nullptr);
}

TEST(NodeHit, ASquashedNodeCatchesNothing) {
  // A node scaled to zero (a collapsed bar) must not catch presses all over its parent.
  Node n;
  Node& bar = n.addNode("bar");
  bar.addRect({0, 0, 100, 100}, kRed);
  // A scale of zero cannot be inverted, so no stage point has a matching local point and the test
  // must give up instead of dividing.
  bar.scaleX = 0;
  EXPECT_EQ(n.hitTest({0, 0}), nullptr);
  EXPECT_EQ(n.hitTest({500, 500}), nullptr);
  // Nor does content of no size.
  Node dot;
  dot.addText("", {}, 10, kRed);
  dot.addRect({}, kRed);
  // The press lies exactly on the empty rectangle's corner, where a plain edge comparison would
  // count as a hit.
  EXPECT_EQ(dot.hitTest({0, 0}), nullptr);
}

TEST(TextFieldShown, MasksEveryCodePoint) {
  TextField f;
  // Seven bytes but three code points: one byte for the letter and three for each Thai character.
  // Masking by bytes would show seven bullets and give a wrong length.
  f.text = "a\xE0\xB8\x81\xE0\xB8\xB2";  // aกา
  EXPECT_EQ(f.shown(), f.text);
  f.masked = true;
  EXPECT_EQ(f.shown(), "\u2022\u2022\u2022");
}

}  // namespace
}  // namespace ui
