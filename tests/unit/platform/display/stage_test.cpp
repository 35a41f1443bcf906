// ui::Stage: press routing, release and move listeners, dragging, keyboard and focus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/stage.h"

namespace ui {
namespace {

// Feeds a Stage pointer and key events by direct calls and checks which handlers ran, in what
// order, and where nodes ended up. A press finds the topmost node at the point, settles focus,
// then climbs to a press handler, while moves and releases also reach listeners held by the stage
// under an address as key. StageTest logs presses as "handler<target"; KeyboardTest adds a text
// field with counters on its callbacks. Several tests destroy nodes the stage still refers to, and
// it must let go of them.
const Color kRed = Color::rgb(0xFF0000);

class StageTest : public ::testing::Test {
 protected:
  Node& box(Node& parent, const std::string& name, Rect r) {
    Node& n = parent.addNode(name);
    n.addRect(r, kRed);
    return n;
  }
  // Records which node's press handler ran, and for which target.
  void listen(Node& n) {
    // The handler's own node comes first and the node hit second, so "panel<icon" means icon was
    // hit and the press bubbled up to panel.
    n.onPress = [this](PointerEvent& e) { pressed.push_back(e.currentTarget->name + "<" + e.target->name); };
  }
  Stage stage;
  std::vector<std::string> pressed;
};

TEST_F(StageTest, PressGoesToTheTopmostShownNodeWhateverItsAlpha) {
  Node& under = box(stage.root(), "under", {0, 0, 100, 100});
  Node& over = box(stage.root(), "over", {0, 0, 100, 100});
  listen(under);
  listen(over);
  stage.pointerDown(50, 50);
  over.alpha = 0;  // invisible to the eye, still pressable
  stage.pointerDown(50, 50);
  over.visible = false;
  stage.pointerDown(50, 50);
  over.visible = true;
  over.touchable = false;
  stage.pointerDown(50, 50);
  // Hits nothing, so five presses leave only four entries.
  stage.pointerDown(500, 500);
  EXPECT_EQ(pressed, (std::vector<std::string>{"over<over", "over<over", "under<under", "under<under"}));
}

TEST_F(StageTest, PressBubblesToTheNearestAncestorWithAHandler) {
  Node& panel = stage.root().addNode("panel");
  Node& row = panel.addNode("row");
  // Shifts icon's local 0..10 to 100..110 on the stage, so the press at 105 lands on it only if
  // the parent's offset is taken into account.
  row.x = 100;
  Node& icon = box(row, "icon", {0, 0, 10, 10});
  listen(panel);
  listen(stage.root());
  stage.pointerDown(105, 5);
  // Exactly one entry: row has no handler and is passed over, panel takes the press, and the
  // root's handler does not run after it.
  EXPECT_EQ(pressed, std::vector<std::string>{"panel<icon"});
  listen(icon);
  stage.pointerDown(105, 5);
  EXPECT_EQ(pressed.back(), "icon<icon");
  EXPECT_EQ(stage.pointerX(), 105);
}

TEST_F(StageTest, HiddenParentsHideTheirSubtreeFromPresses) {
  Node& under = box(stage.root(), "under", {0, 0, 100, 100});
  Node& group = stage.root().addNode("group");
  box(group, "inside", {0, 0, 100, 100});
  listen(under);
  listen(group);
  // The node inside keeps its own visible flag, so only a check of its ancestors can keep the
  // press from it.
  group.visible = false;
  stage.pointerDown(10, 10);
  EXPECT_EQ(pressed, std::vector<std::string>{"under<under"});
}

TEST_F(StageTest, ReleaseReachesStageListenersAwayFromThePressedNode) {
  Node& button = box(stage.root(), "button", {0, 0, 100, 100});
  Node& other = box(stage.root(), "other", {200, 0, 100, 100});
  std::vector<std::string> log;
  button.onPress = [&](PointerEvent&) {
    stage.addReleaseListener(&button, [&](PointerEvent& e) {
      log.push_back("stage up at " + std::to_string(static_cast<int>(e.stageX)));
      // Removes the listener while it is being delivered. This is the last statement, so nothing
      // the closure captured is used after the removal.
      stage.removeReleaseListener(&button);
    });
  };
  button.onRelease = [&](PointerEvent&) { log.push_back("button up"); };
  other.onRelease = [&](PointerEvent&) { log.push_back("other up"); };
  // A key is only an address to find the listener by, so it need not be a node.
  stage.addMoveListener(&log,
                        [&](PointerEvent& e) { log.push_back("move " + std::to_string(static_cast<int>(e.stageX))); });

  stage.pointerDown(50, 50);
  EXPECT_TRUE(stage.hasReleaseListener(&button));
  stage.pointerMove(250, 50);
  stage.pointerUp(250, 50);
  stage.pointerUp(250, 50);  // the listener removed itself
  // The release goes first to the node under the pointer, not the one pressed, and then to the
  // stage listeners; "button up" must not appear.
  EXPECT_EQ(log, (std::vector<std::string>{"move 250", "other up", "stage up at 250", "other up"}));
  EXPECT_FALSE(stage.hasReleaseListener(&button));
}

TEST_F(StageTest, ListenersAddedDuringDeliveryWaitForTheNextEvent) {
  int first = 0, second = 0;
  // Only the addresses matter: two separate objects give two different keys although both hold 0.
  const int keyA = 0, keyB = 0;
  stage.addMoveListener(&keyA, [&](PointerEvent&) {
    ++first;
    // Runs on each delivery, so the second move replaces the keyB listener in the very event it is
    // due in. It must still run exactly once then, which makes second 1.
    stage.addMoveListener(&keyB, [&](PointerEvent&) { ++second; });
  });
  stage.pointerMove(1, 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  stage.pointerMove(2, 2);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  // Adding under the same key replaces.
  stage.addMoveListener(&keyA, [&](PointerEvent&) {});
  stage.pointerMove(3, 3);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);
}

// The panel is never added to the stage's tree, so the listeners must go because the node is
// destroyed, not because it is removed from a parent.
TEST_F(StageTest, ListenersKeyedByANodeGoWithIt) {
  auto panel = std::make_unique<Node>("panel");
  int moves = 0;
  stage.addMoveListener(panel.get(), [&](PointerEvent&) { ++moves; });
  stage.addReleaseListener(panel.get(), [&](PointerEvent&) { ++moves; });
  // Kept only as a value to look up after the node is gone; it must not be dereferenced.
  const void* key = panel.get();
  panel.reset();
  EXPECT_FALSE(stage.hasReleaseListener(key));
  stage.pointerMove(1, 1);
  stage.pointerUp(1, 1);
  EXPECT_EQ(moves, 0);
}

TEST_F(StageTest, DragFollowsTheFingerInsideTheBounds) {
  Node& list = box(stage.root(), "list", {0, 0, 100, 100});
  list.x = 10;
  list.y = 20;
  stage.pointerDown(50, 50);
  // The bounds limit the node's own x and y, not its edges: x stays in 0..100 and y in -200..20,
  // since -200 + 220 = 20.
  stage.startDrag(list, {0, -200, 100, 220});
  EXPECT_EQ(stage.dragging(), &list);
  // The node moves by the finger's travel since the press, 30 and -40, so 10, 20 becomes 40, -20;
  // it does not jump to the finger.
  stage.pointerMove(80, 10);
  EXPECT_FLOAT_EQ(list.x, 40);
  EXPECT_FLOAT_EQ(list.y, -20);
  stage.pointerMove(500, -900);  // clamped on both axes
  EXPECT_FLOAT_EQ(list.x, 100);
  EXPECT_FLOAT_EQ(list.y, -200);
  stage.pointerMove(-500, 900);
  EXPECT_FLOAT_EQ(list.x, 0);
  EXPECT_FLOAT_EQ(list.y, 20);
  // Travel still counts from the press at 50, 50, not from the last clamped place: 10 + 10 gives x
  // 20, and 20 + 10 = 30 is clamped to y 20.
  stage.pointerUp(60, 60);  // the release still moves it
  EXPECT_FLOAT_EQ(list.x, 20);
  EXPECT_FLOAT_EQ(list.y, 20);
  stage.stopDrag();
  stage.pointerMove(0, 0);
  EXPECT_FLOAT_EQ(list.x, 20);
  EXPECT_EQ(stage.dragging(), nullptr);
}

// An axis without extent is held at the bounds' coordinate, not where the node was: with {5, 7, 0,
// 0} a node at 0, 0 goes to 5, 7. A height of -300 from y 0 spans -300..0, so -100 is allowed.
TEST_F(StageTest, ZeroWidthOrHeightHoldsThatAxis) {
  struct Case {
    Rect bounds;
    float x, y;
  };
  const Case cases[] = {
      {{0, -300, 0, 300}, 0, -100},  // vertical list: x held
      {{-300, 0, 300, 0}, -100, 0},  // horizontal strip: y held
      {{5, 7, 0, 0}, 5, 7},          // both held
      {{0, 0, 0, -300}, 0, -100},    // negative size taken from the other corner
  };
  for (const Case& c : cases) {
    Node& n = box(stage.root(), "n", {0, 0, 10, 10});
    // A fresh press in each round puts the start of the travel back at the origin, as the round
    // before left the pointer at -100, -100.
    stage.pointerDown(0, 0);
    stage.startDrag(n, c.bounds);
    stage.pointerMove(-100, -100);
    EXPECT_FLOAT_EQ(n.x, c.x);
    EXPECT_FLOAT_EQ(n.y, c.y);
    stage.stopDrag();
    stage.root().remove(n);
  }
}

TEST_F(StageTest, DragTravelIsMeasuredInTheParentsUnits) {
  Node& scaled = stage.root().addNode("scaled");
  scaled.scaleX = scaled.scaleY = 2;
  Node& n = box(scaled, "n", {0, 0, 10, 10});
  stage.pointerDown(0, 0);
  stage.startDrag(n, {-1000, -1000, 2000, 2000});
  // The parent doubles its children on screen, so 100 by 50 stage units are 50 by 25 in its own;
  // without the division the node would run ahead of the finger.
  stage.pointerMove(100, 50);
  EXPECT_FLOAT_EQ(n.x, 50);
  EXPECT_FLOAT_EQ(n.y, 25);
}

TEST_F(StageTest, DestroyingTheDraggedOrFocusedNodeLetsGo) {
  Node& n = box(stage.root(), "n", {0, 0, 10, 10});
  n.makeField({});
  stage.focus(&n);
  stage.pointerDown(0, 0);
  stage.startDrag(n, {0, 0, 100, 100});
  stage.root().remove(n);
  EXPECT_EQ(stage.dragging(), nullptr);
  EXPECT_EQ(stage.focused(), nullptr);
  // These calls have no expectation of their own: they would reach the destroyed node if the stage
  // still held a pointer to it.
  stage.pointerMove(50, 50);
  stage.typeText("x");
  stage.keyPress(Key::Backspace);
}

TEST_F(StageTest, AFocusHandlerDestroyingThePressedNodeIsSafe) {
  Node& input = box(stage.root(), "input", {0, 0, 10, 10});
  // Focus changes before the press is delivered, so this handler destroys both the field it
  // belongs to and the button about to be pressed. The stage must notice that the target has gone
  // and drop the press.
  input.makeField({}).onFocusOut = [&] { stage.root().removeChildren(); };
  Node& button = box(stage.root(), "button", {100, 0, 10, 10});
  bool pressedButton = false;
  button.onPress = [&](PointerEvent&) { pressedButton = true; };
  stage.focus(&input);
  stage.pointerDown(105, 5);
  EXPECT_FALSE(pressedButton);
  EXPECT_TRUE(stage.root().children().empty());
}

class KeyboardTest : public StageTest {
 protected:
  void SetUp() override {
    Text style;
    // The box gives the field its pressable area, so a press at 10, 10 lands on it without any
    // shape being added.
    style.box = {0, 0, 200, 40};
    field = &stage.root().addNode("field");
    field->makeField(style).onChange = [this] { ++changes; };
    field->field()->onFocusIn = [this] { ++focusIns; };
    field->field()->onFocusOut = [this] { ++focusOuts; };
  }
  Node* field = nullptr;
  int changes = 0, focusIns = 0, focusOuts = 0;
};

TEST_F(KeyboardTest, PressFocusesTheFieldAndTypingGoesThere) {
  stage.typeText("lost");  // nothing focused
  EXPECT_EQ(field->field()->text, "");
  stage.pointerDown(10, 10);
  EXPECT_EQ(stage.focused(), field);
  EXPECT_TRUE(field->field()->focused);
  EXPECT_EQ(focusIns, 1);
  // Six code points of three bytes each, typed in one call and therefore reported as one change.
  stage.typeText("\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5");  // สวัสดี
  stage.typeText("1");
  EXPECT_EQ(field->field()->text,
            "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"
            "1");
  stage.keyPress(Key::Backspace);
  stage.keyPress(Key::Backspace);  // one Thai code point, three bytes
  EXPECT_EQ(field->field()->text, "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94");
  // Two typeText calls and two backspaces; the text typed with nothing focused counts for nothing.
  EXPECT_EQ(changes, 4);
  field->field()->masked = true;
  // One bullet for each of the five code points left, not for each of their fifteen bytes.
  EXPECT_EQ(field->field()->shown(), "\u2022\u2022\u2022\u2022\u2022");

  stage.pointerDown(500, 500);  // elsewhere: focus goes
  EXPECT_EQ(stage.focused(), nullptr);
  EXPECT_FALSE(field->field()->focused);
  EXPECT_EQ(focusOuts, 1);
}

TEST_F(KeyboardTest, TypingKeepsTheFieldValidAndWithinItsLimit) {
  stage.focus(field);
  field->field()->maxChars = 4;
  stage.typeText("a\x01\x7F\n");  // control characters are not typed
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it; the same goes for "cde" below.
  stage.typeText(
      "\x80\xE0\xB8"
      "b");  // stray and cut-short bytes are dropped
  stage.typeText(
      "\xF0\x9F\x98\x80"
      "cde");  // a four-byte character counts once
  // The limit of 4 counts code points: a, b, the emoji and c fill it with seven bytes, and "de" is
  // cut off.
  EXPECT_EQ(field->field()->text,
            "ab\xF0\x9F\x98\x80"
            "c");
  const int before = changes;
  stage.typeText("zz");  // full: no change reported
  EXPECT_EQ(changes, before);
  stage.keyPress(Key::Backspace);
  stage.keyPress(Key::Backspace);
  stage.keyPress(Key::Backspace);
  stage.keyPress(Key::Backspace);
  stage.keyPress(Key::Backspace);  // empty already
  EXPECT_EQ(field->field()->text, "");
}

TEST_F(KeyboardTest, KeysGoToTheFieldsHandlerElseToTheStage) {
  std::vector<Key> fieldKeys, stageKeys;
  stage.onKey = [&](Key k) { stageKeys.push_back(k); };
  stage.keyPress(Key::Enter);
  stage.focus(field);
  stage.keyPress(Key::Tab);  // the field has no key handler
  field->field()->onKey = [&](Key k) { fieldKeys.push_back(k); };
  stage.keyPress(Key::Enter);
  // The stage's handler is only a fallback: the second Enter, taken by the field's handler, is not
  // passed on to it.
  EXPECT_EQ(stageKeys, (std::vector<Key>{Key::Enter, Key::Tab}));
  EXPECT_EQ(fieldKeys, std::vector<Key>{Key::Enter});
}

TEST_F(KeyboardTest, PressOnAFieldInsideAButtonFocusesTheField) {
  Node& wrapper = stage.root().addNode("wrapper");
  wrapper.x = 300;
  Node& inner = wrapper.addNode("inner");
  Text style;
  style.box = {0, 0, 50, 50};
  inner.makeField(style);
  Node& icon = box(inner, "icon", {0, 0, 10, 10});
  listen(wrapper);
  // One press makes two searches upward from icon: focus stops at inner, the nearest field, while
  // the press goes on to wrapper, the nearest handler.
  stage.pointerDown(305, 5);
  EXPECT_EQ(stage.focused(), &inner);
  EXPECT_EQ(pressed, std::vector<std::string>{"wrapper<icon"});
  (void)icon;
}

// The tree tells the stage of its changes: whatever changes what is drawn dirties it, with
// no event to mark it; what changes nothing drawn leaves it clean.
TEST_F(StageTest, AChangeOfWhatIsDrawnDirtiesTheStageAndOneOutOfSightDoesNot) {
  Node& panel = box(stage.root(), "panel", {0, 0, 100, 100});
  Node& hidden = box(panel, "hidden", {0, 0, 10, 10});
  hidden.visible = false;
  struct Case {
    const char* what;
    std::function<void()> change;
    bool dirties;
  };
  // The cases share one tree and depend on their order: "hidden" must be out of sight again before
  // a shape is added to it. By the last case panel covers 5..105 by 2..102, so 50, 50 still hits
  // it.
  const std::vector<Case> cases = {
      {"a node moved", [&] { panel.x = 5; }, true},
      {"the root moved", [&] { stage.root().y = 2; }, true},
      {"a shape's colour", [&] { std::get<Shape>(panel.content.front()).fill = Color::rgb(0); }, true},
      {"a child added deep down",
       [&] {
         box(panel, "new", {0, 0, 5, 5});
       },
       true},
      {"a node shown", [&] { hidden.visible = true; }, true},
      {"a node hidden", [&] { hidden.visible = false; }, true},
      {"under a hidden node",
       [&] {
         hidden.addRect({0, 0, 1, 1}, kRed);
       },
       false},
      {"a value set again", [&] { panel.x = panel.x; }, false},
      {"a read", [&] { EXPECT_EQ(stage.hitTest(50, 50), &panel); }, false},
  };
  for (const Case& k : cases) {
    // Starts each case clean, so that dirt left by the one before cannot pass for its own.
    stage.clearDirty();
    ASSERT_FALSE(stage.dirty()) << k.what;
    k.change();
    EXPECT_EQ(stage.dirty(), k.dirties) << k.what;
  }
}

TEST_F(StageTest, ResizeRunsTheListenerOnlyOnChange) {
  int resized = 0;
  stage.onResize = [&] { ++resized; };
  stage.resize(1080, 1920);
  stage.resize(1080, 1920);
  stage.resize(1920, 1080);
  // The first call counts because the size differs from the stage's initial one; the repeated size
  // does not.
  EXPECT_EQ(resized, 2);
  EXPECT_EQ(stage.width(), 1920);
  stage.clearDirty();
  // A pointer event dirties the stage even with no listener or node to receive it, unlike the bare
  // hitTest above.
  stage.pointerMove(1, 1);
  EXPECT_TRUE(stage.dirty());
}

}  // namespace
}  // namespace ui
