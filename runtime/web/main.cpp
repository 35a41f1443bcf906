// The web app's entry points, called by the page's script (kelo_page.js): start with the
// page's settings, then input and animation frames.
#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "web_runtime.h"

namespace {

std::unique_ptr<runtime::web::WebRuntime> app;

}  // namespace

extern "C" {

// The runtime is built and started once the page has loaded the documents folder.
EMSCRIPTEN_KEEPALIVE void kelo_start(const char* server, const char* device, int windowWidth, int windowHeight,
                                     double windowDpi, int apple, const char* language, int buddhist, double nowMs,
                                     const char* timeZone, const char* uid) {
  if (app) return;
  runtime::web::WebSettings s;
  s.server = server;
  s.device = device;
  s.windowWidth = windowWidth;
  s.windowHeight = windowHeight;
  s.windowDpi = windowDpi;
  s.apple = apple != 0;
  s.language = language;
  s.buddhistCalendar = buddhist != 0;
  if (std::isfinite(nowMs)) s.nowMs = static_cast<std::int64_t>(nowMs);
  s.timeZone = timeZone;
  s.uid = uid;
  app = std::make_unique<runtime::web::WebRuntime>(s);
  app->start();
}

EMSCRIPTEN_KEEPALIVE int kelo_width() { return app ? app->width() : 0; }
EMSCRIPTEN_KEEPALIVE int kelo_height() { return app ? app->height() : 0; }
EMSCRIPTEN_KEEPALIVE double kelo_draws() { return app ? static_cast<double>(app->draws()) : 0; }

// The dump as JSON text, malloc'd for the page to read and free.
EMSCRIPTEN_KEEPALIVE char* kelo_dump() {
  const std::string json = app ? app->dumpJson() : "null";
  char* out = static_cast<char*>(std::malloc(json.size() + 1));
  std::memcpy(out, json.c_str(), json.size() + 1);
  return out;
}

EMSCRIPTEN_KEEPALIVE void kelo_run_script(const char* text) {
  if (app) app->runScript(text);
}

EMSCRIPTEN_KEEPALIVE double kelo_measure_frame() { return app ? app->measureFrame() : 0; }

EMSCRIPTEN_KEEPALIVE int kelo_animation_frame(double ms) { return app && app->animationFrame(ms) ? 1 : 0; }

// The network came or went: the app looks again on its next frame.
EMSCRIPTEN_KEEPALIVE void kelo_wake() {
  if (app) app->wake();
}

// kind: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void kelo_pointer(int kind, double x, double y) {
  if (!app) return;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (kind == 0) app->pointerDown(fx, fy);
  if (kind == 1) app->pointerMove(fx, fy);
  if (kind == 2) app->pointerUp(fx, fy);
}

EMSCRIPTEN_KEEPALIVE void kelo_type(const char* text) {
  if (app) app->typeText(text);
}

// ui::Key's order: Enter, Backspace, Tab, Escape, Left, Right, Up, Down.
EMSCRIPTEN_KEEPALIVE void kelo_key(int key) {
  if (app && key >= 0 && key <= static_cast<int>(ui::Key::Down)) app->keyPress(static_cast<ui::Key>(key));
}

}  // extern "C"

int main() { return 0; }
