// WebRuntime: wiring of the adapters and the app, the frame clock and input.
#include "web_runtime.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "device_profiles.h"
#include "dump.h"
#include "shell/app_shell.h"

namespace runtime::web {
namespace {

EM_JS(void, kelo_request_frame, (), { keloPage.requestFrame(); });

// A profile's screen, or the browser's window for none.
const DeviceProfile* profileOf(const WebSettings& s) { return s.device.empty() ? nullptr : findProfile(s.device); }

int widthOf(const WebSettings& s) {
  const DeviceProfile* p = profileOf(s);
  return p ? p->width : std::max(320, s.windowWidth);
}

int heightOf(const WebSettings& s) {
  const DeviceProfile* p = profileOf(s);
  return p ? p->height : std::max(480, s.windowHeight);
}

double dpiOf(const WebSettings& s) {
  const DeviceProfile* p = profileOf(s);
  return p ? p->dpi : s.windowDpi;
}

kelo::BuildSettings buildOf(const WebSettings& s) {
  kelo::BuildSettings b;
  if (!s.server.empty()) b.serverUrl = s.server;
  return b;
}

}  // namespace

platform::DeviceFacts WebRuntime::factsOf(const WebSettings& s, const std::string& uid) {
  platform::DeviceFacts f;
  f.uid = uid;
  if (const DeviceProfile* p = profileOf(s)) {
    f.name = p->name;
    f.brand = p->brand;
    f.manufacturer = p->manufacturer;
    f.type = p->type;
    f.model = p->model;
    f.sku = p->sku;
  } else {
    f.name = "Browser";
    f.brand = s.apple ? "Apple" : "Browser";
    f.manufacturer = f.brand;
    f.type = f.model = f.sku = "web";
  }
  f.country = "TH";
  f.language = s.language;
  f.localeId = s.language + "_TH" + (s.buddhistCalendar ? "@calendar=buddhist" : "");
  return f;
}

WebRuntime::WebRuntime(const WebSettings& settings)
    : settings_(settings),
      clock_(settings.nowMs, settings.timeZone),
      files_("/documents", clock_),
      uid_(settings.uid.empty() ? keptVendorId() : settings.uid),
      timers_(events_, clock_),
      http_(events_, files_),
      codec_(events_, files_),
      device_(factsOf(settings, uid_), clock_, dpiOf(settings), widthOf(settings), heightOf(settings)),
      dialogs_(events_),
      push_(events_),
      biometrics_(events_),
      facebook_(events_),
      line_(events_),
      camera_(events_),
      photos_(events_),
      scanner_(events_),
      permissions_(device_.facts().brand != "Apple"),
      platform_{http_,    timers_, files_,      codec_,    qr_,   md5_,    device_, reachability_, rotation_,   dialogs_,
                haptics_, push_,   biometrics_, facebook_, line_, camera_, photos_, scanner_,      permissions_} {
  events_.onEvent = [this] { changed(); };
  stage_.resize(static_cast<float>(device_.screenWidth()), static_cast<float>(device_.screenHeight()));
  stage_.measureText = [](const ui::Text& text) { return CanvasRenderer::measure(text); };
  app_ = std::make_unique<kelo::KeloApp>(platform_, stage_, buildOf(settings));
}

WebRuntime::~WebRuntime() {
  app_.reset();
  // The app's nodes may hold ports (a spinner its timer): they go while the ports live.
  stage_.root().removeChildren();
}

void WebRuntime::start() {
  if (started_) return;
  started_ = true;
  app_->start();
  changed();
}

void WebRuntime::changed() {
  stage_.markDirty();
  if (ticking_) return;
  ticking_ = true;
  startMs_ = -1;  // frames count on from the next animation frame, not from when they stopped
  kelo_request_frame();
}

bool WebRuntime::busy() { return stage_.dirty() || stage_.tweener().running() > 0; }

bool WebRuntime::animationFrame(double ms) {
  if (startMs_ < 0) startMs_ = ms - static_cast<double>(framesRun_) * kFrameMs;
  // Frames at 60 Hz whatever the display's rate; a late turn catches up a few at most.
  const auto due = static_cast<std::uint64_t>(std::floor((ms - startMs_) / kFrameMs)) + 1;
  std::uint64_t steps = due > framesRun_ ? due - framesRun_ : 0;
  if (steps > 4) {
    startMs_ += static_cast<double>(steps - 4) * kFrameMs;
    steps = 4;
  }
  for (std::uint64_t i = 0; i < steps; ++i) {
    stage_.frame();
    ++framesRun_;
  }
  if (stage_.dirty()) {
    renderer_.render(stage_);
    stage_.clearDirty();
  }
  ticking_ = busy();
  return ticking_;
}

std::string WebRuntime::dumpJson() {
  return runtime::dumpJson(stage_, &CanvasRenderer::letters, app_->shell.describeState(), dialogs_.describeJson());
}

double WebRuntime::measureFrame() {
  const double start = emscripten_get_now();
  renderer_.render(stage_);
  CanvasRenderer::flush();
  stage_.clearDirty();
  return emscripten_get_now() - start;
}

void WebRuntime::pointerDown(float x, float y) {
  stage_.pointerDown(x, y);
  changed();
}

void WebRuntime::pointerMove(float x, float y) {
  stage_.pointerMove(x, y);
  changed();
}

void WebRuntime::pointerUp(float x, float y) {
  stage_.pointerUp(x, y);
  changed();
}

void WebRuntime::typeText(const std::string& utf8) {
  stage_.typeText(utf8);
  changed();
}

void WebRuntime::keyPress(ui::Key key) {
  stage_.keyPress(key);
  changed();
}

}  // namespace runtime::web
