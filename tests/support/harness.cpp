// Harness: the app on the fake platform.
#include "support/harness.h"

#include <gtest/gtest.h>

#include "shell/app_shell.h"

namespace kelo::test {

// Builds the app over a fake platform and drives it step by step. The constructor copies the
// device profile into the fakes and the stage, then creates the app on them. Finger, key and clock
// calls act on the stage or the fake timers and then empty the event queue, so a test sees settled
// state when they return. The last finger position is shared by presses, moves and releases, which
// lets a later call continue from it.
BuildSettings Harness::testBuild() {
  BuildSettings b;
  b.serverUrl = "http://school.test/";
  b.facebookAppId = "FBAPP";
  b.lineChannelId = "LINECH";
  b.graphUrl = "http://graph.test/";
  b.sandbox = 0;
  b.sandboxDeviceId = "SANDBOX-UID";
  return b;
}

Harness::Harness(DeviceProfile profile, BuildSettings build) {
  fake.device.deviceFacts.brand = profile.brand;
  fake.device.deviceFacts.language = profile.language;
  fake.device.deviceFacts.localeId = profile.localeId;
  fake.device.width = profile.width;
  fake.device.height = profile.height;
  fake.device.density = profile.dpi;
  // Only the "Apple" brand starts without permissions; a "Samsung" profile already has them.
  fake.permissions.hasPermissions = profile.brand != "Apple";
  stage.resize(static_cast<float>(profile.width), static_cast<float>(profile.height));
  kelo = std::make_unique<KeloApp>(fake.ports, stage, std::move(build));
  app = &kelo->shell;
  // An operation name that nothing registered fails the test instead of passing unnoticed.
  app->ops.onUnknown = [](std::string_view name) { ADD_FAILURE() << "unknown operation " << name; };
}

// Destroys the app while the stage and the fake platform it was built on still exist.
Harness::~Harness() { kelo.reset(); }

AppState& Harness::state() const { return *app; }
Operations& Harness::ops() const { return app->ops; }
ui::Tweener& Harness::tween() const { return app->tween; }
Layout& Harness::layout() const { return app->layout; }
Overlays& Harness::overlays() const { return app->overlays; }
Menu& Harness::menu() const { return app->menu; }
Screens& Harness::screens() const { return app->screens; }
Link& Harness::link() const { return app->link; }
Caches& Harness::caches() const { return app->caches; }
Images& Harness::images() const { return app->images; }
Config& Harness::config() const { return app->config; }
TiltFeed& Harness::tilt() const { return app->tilt; }

void Harness::start() {
  kelo->start();
  deliver();
}

ui::Node& Harness::at(const std::string& path) {
  ui::Node* n = stage.root().find(path);
  if (!n) {
    ADD_FAILURE() << "no node at " << path;
    // The test goes on after the failure, so a real node must be returned. It is one static node,
    // and changes made to it last into later calls.
    static ui::Node missing("missing");
    return missing;
  }
  return *n;
}

ui::Point Harness::centre(const std::string& path) { return centre(at(path)); }

ui::Point Harness::centre(const ui::Node& node) {
  const ui::Rect r = node.stageBounds();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void Harness::press(const std::string& path) {
  const ui::Point p = centre(path);
  press(p.x, p.y);
}

void Harness::press(float x, float y) {
  fingerX_ = x;
  fingerY_ = y;
  stage.pointerDown(x, y);
  deliver();
}

void Harness::move(float x, float y) {
  fingerX_ = x;
  fingerY_ = y;
  stage.pointerMove(x, y);
  deliver();
}

void Harness::moveBy(float dx, float dy) { move(fingerX_ + dx, fingerY_ + dy); }

void Harness::release() { release(fingerX_, fingerY_); }

void Harness::release(float x, float y) {
  fingerX_ = x;
  fingerY_ = y;
  stage.pointerUp(x, y);
  deliver();
}

void Harness::tap(const std::string& path) { tap(at(path)); }

void Harness::tap(const ui::Node& node) {
  const ui::Point p = centre(node);
  press(p.x, p.y);
  // Lifts at the point that was pressed, even if the press moved the node.
  release();
}

void Harness::drag(const std::string& path, float dx, float dy, int steps) {
  press(path);
  const float x0 = fingerX_, y0 = fingerY_;
  // Steps are measured from the start, not added up: with dx 100 and 5 steps the offsets are 20,
  // 40, 60, 80 and 100. With 0 steps the finger lifts where it pressed.
  for (int i = 1; i <= steps; ++i) move(x0 + dx * i / steps, y0 + dy * i / steps);
  release();
}

void Harness::type(const std::string& text) {
  stage.typeText(text);
  deliver();
}

void Harness::key(ui::Key k) {
  stage.keyPress(k);
  deliver();
}

void Harness::frames(int n) {
  for (int i = 0; i < n; ++i) {
    stage.frame();
    deliver();
  }
}

void Harness::advance(std::int64_t ms) {
  fake.timers.advance(ms);
  deliver();
}

void Harness::run(std::int64_t ms) {
  std::int64_t done = 0;
  int frame = 0;
  while (done < ms) {
    ++frame;
    // Counting from the start keeps rounding from building up: frames fall at 16, 33 and 50 ms.
    // The last is cut to `ms`, so run(20) has frames at 16 and 20.
    const std::int64_t next = std::min<std::int64_t>(ms, frame * 1000 / 60);
    advance(next - done);
    done = next;
    frames(1);
  }
}

void Harness::deliver() {
  // Repeats until a pass delivers nothing, because delivered work may post more.
  while (fake.events.drain() > 0) {
  }
}

std::vector<const ui::Text*> shownTexts(const ui::Node& root) {
  std::vector<const ui::Text*> out;
  std::vector<const ui::Node*> nodes{&root};
  while (!nodes.empty()) {
    const ui::Node* n = nodes.back();
    nodes.pop_back();
    // Skipping a hidden node also drops its children and its face.
    if (!n->visible) continue;
    for (const ui::Drawable& d : n->content) {
      if (const auto* t = std::get_if<ui::Text>(&d); t && !t->text.empty()) out.push_back(t);
    }
    if (const ui::Node* face = n->shownFace()) nodes.push_back(face);
    // The list is used as a stack, so the last child comes first and the face after the children;
    // the result is not in child order.
    for (const auto& c : n->children()) nodes.push_back(c.get());
  }
  return out;
}

}  // namespace kelo::test
