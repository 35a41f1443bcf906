// WebRuntime: wiring of the adapters and the app, the frame clock and input.
#include "web_runtime.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "device_profiles.h"
#include "dump.h"
#include "shell/app_shell.h"
#include "shell/local_date.h"
#include "wire/json_text.h"

namespace runtime::web {
namespace {

// Ties the browser's adapters, the stage, the renderer and the app together and drives them from
// the page's animation frames. Input, app events and outside wake-ups meet in changed(), which
// marks the stage dirty and asks for a frame unless the clock is ticking. animationFrame() then
// steps the stage at a fixed 60 Hz, gives a running script one step per frame, and draws if the
// stage is dirty. The EM_JS functions carry pictures, logs and keyboard requests out to the page.
EM_JS(void, kelo_request_frame, (), { keloPage.requestFrame(); });

// A script's picture of the screen (or of the box x, y, w, h of it) or dump, to the driver.
EM_JS(void, kelo_output_shot, (const char* name, double x, double y, double w, double h),
      { keloPage.output(UTF8ToString(name), 'shot', keloPage.picture(x, y, w, h)); });
EM_JS(void, kelo_output_dump, (const char* name, const char* json),
      { keloPage.output(UTF8ToString(name), 'dump', UTF8ToString(json)); });
EM_JS(void, kelo_script_done, (bool ok, const char* log), { keloPage.scriptDone(ok, UTF8ToString(log)); });
EM_JS(void, kelo_keyboard, (bool on), { keloPage.keyboard(on); });
EM_JS(void, kelo_console, (const char* text), { console.log(UTF8ToString(text)); });
EM_JS(void, kelo_log_line, (const char* line), { keloPage.logLine(UTF8ToString(line)); });
EM_JS(bool, kelo_log_wanted, (), { return keloPage.logWanted(); });

// A profile's screen, or the browser's window for none.
const DeviceProfile* profileOf(const WebSettings& s) { return s.device.empty() ? nullptr : findProfile(s.device); }

// Without a profile the window's width has a floor, so a window of 300, or one still at the
// default 0, gives a stage 320 wide.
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

// Milliseconds of a wall clock (UTC plus the zone's offset) as its date and minute.
platform::Moment wallMoment(std::int64_t wallMs) {
  // Both divisions round down, also before 1970, where plain integer division would round towards
  // zero. For wallMs = -1, minutes is -1 and days is -1, so inDay is -1 + 1440 = 1439, which is
  // 23:59 of the day before.
  const std::int64_t minutes = wallMs >= 0 ? wallMs / 60000 : -((-wallMs + 59999) / 60000);
  const std::int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const auto inDay = static_cast<int>(minutes - days * 1440);
  const kelo::CivilDate d = kelo::civilFromDays(days);
  return {d.year, d.month, d.day, inDay / 60, inDay % 60};
}

kelo::BuildSettings buildOf(const WebSettings& s) {
  kelo::BuildSettings b;
  // An empty server setting keeps the address that BuildSettings starts with.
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
  // Thai with the Buddhist calendar gives "th_TH@calendar=buddhist", English without it "en_TH".
  // The region is TH for a profile and for the plain browser alike.
  f.localeId = s.language + "_TH" + (s.buddhistCalendar ? "@calendar=buddhist" : "");
  return f;
}

// Members are built in the order the header declares them, not in the order of this list. That
// order matters: uid_ must exist before device_ takes its facts, events_ and files_ before the
// adapters that are handed them, and device_ before permissions_ asks for its brand.
WebRuntime::WebRuntime(const WebSettings& settings)
    : settings_(settings),
      logToPage_(kelo_log_wanted()),
      clock_(settings.nowMs, settings.timeZone),
      files_("/documents", clock_),
      uid_(settings.uid.empty() ? keptVendorId() : settings.uid),
      timers_(events_, clock_),
      http_(events_, files_),
      codec_(events_, files_),
      device_(factsOf(settings, uid_), clock_, dpiOf(settings), widthOf(settings), heightOf(settings)),
      system_(stage_, systemHost(), sheetUnit(dpiOf(settings)), settings.language == "th"),
      push_(events_),
      biometrics_(events_),
      facebook_(events_),
      line_(events_),
      camera_(events_),
      photos_(events_),
      scanner_(events_),
      permissions_(device_.facts().brand != "Apple"),
      platform_{http_,    timers_, files_,      codec_,    qr_,   md5_,    device_, reachability_, rotation_,   system_,
                haptics_, push_,   biometrics_, facebook_, line_, camera_, photos_, scanner_,      permissions_} {
  events_.onEvent = [this] { changed(); };
  log_.setFrameSource([this] { return framesRun_; });
  listenToLog();
  http_.onExchange = [this](const std::string& method, const std::string& url, const wire::Fields& fields,
                            const platform::HttpResult& result) { log_.writeHttp(method, url, fields, result); };
  system_.onEvent = [this](const std::string& event, const SystemLayer::EventMembers& members) {
    SystemLayer::EventMembers m = {{"event", wire::jsonString(event)}};
    m.insert(m.end(), members.begin(), members.end());
    log_.write("dialog", m);
  };
  // The stage has its size and its text measurer before the app is built on it, so layout done in
  // the app's constructor can use both.
  stage_.resize(static_cast<float>(device_.screenWidth()), static_cast<float>(device_.screenHeight()));
  stage_.measureText = [](const ui::Text& text) { return CanvasRenderer::measure(text); };
  app_ = std::make_unique<kelo::KeloApp>(platform_, stage_, buildOf(settings));
  system_.attach();
}

SystemLayer::Host WebRuntime::systemHost() {
  SystemLayer::Host host;
  host.deliver = [this](const std::function<void()>& fn) { events_.deliver(fn); };
  // The LL makes the product 64-bit. An offset of 420 minutes adds 25,200,000 ms to the UTC clock.
  host.now = [this] { return wallMoment(clock_.nowMs() + clock_.utcOffsetMinutes() * 60000LL); };
  host.measure = [](const ui::Text& text) {
    const ui::Rect block = CanvasRenderer::letters(text, text.text);
    return SystemLayer::TextSize{block.w, block.h};
  };
  return host;
}

// Members are destroyed in reverse order of declaration, so stage_, declared before timers_ and
// the other ports, would outlive them. Emptying its root here ends the nodes early enough, and the
// app goes first because it was built on the stage.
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
  // While the clock ticks, marking the stage dirty is enough: a change made during a frame is
  // covered by that frame's draw or by the next one.
  if (ticking_) return;
  ticking_ = true;
  startMs_ = -1;  // frames count on from the next animation frame, not from when they stopped
  kelo_request_frame();
}

// Call this again whenever script_ is set or cleared, since the choice between a listener and none
// is made here. The listener itself checks script_ for each line.
void WebRuntime::listenToLog() {
  if (!script_ && !logToPage_) return log_.setListener({});
  log_.setListener([this](const std::string& line) {
    if (script_) script_->heard(line);
    if (logToPage_) kelo_log_line(line.c_str());
  });
}

// Running tweens and a script count as busy even when nothing needs drawing, because both advance
// only with frames.
bool WebRuntime::busy() { return stage_.dirty() || stage_.tweener().running() > 0 || script_ != nullptr; }

ScriptRunner::Hooks WebRuntime::scriptHooks() {
  ScriptRunner::Hooks hooks;
  hooks.shot = [this](const std::string& rest) -> std::string {
    // "FILE" for the screen, "FILE TARGET" for the part of it a node covers.
    std::string file = rest;
    ui::Rect box{0, 0, 0, 0};
    std::string missing;
    const size_t space = rest.rfind(' ');
    if (space != std::string::npos) {
      // Only the text after the last space can be a target. "home.png title" is the box of the
      // node title saved as home.png, but when no such node is found the whole text stays the file
      // name and the zero box asks for the full screen.
      if (const ui::Node* n = ScriptRunner::findNode(stage_, rest.substr(space + 1), missing)) {
        file = rest.substr(0, space);
        box = n->stageBounds();
      }
    }
    // A script steps before its frame is drawn, so the canvas still holds an older picture. The
    // dirty mark is left alone, and the frame's own draw follows.
    renderer_.render(stage_);
    kelo_output_shot(file.c_str(), box.x, box.y, box.w, box.h);
    scriptLog_ += "shot " + file + "\n";
    return {};
  };
  hooks.dump = [this](const std::string& file) -> std::string {
    kelo_output_dump(file.c_str(), dumpJson().c_str());
    return {};
  };
  hooks.log = [this](const std::string& text) {
    scriptLog_ += text + "\n";
    kelo_console(text.c_str());
    log_.write("script", {{"text", wire::jsonString(text)}});
  };
  const auto unavailable = [](const std::string&) -> std::string { return "not available in the web runtime"; };
  hooks.scan = unavailable;
  hooks.scanText = unavailable;
  hooks.pushToken = unavailable;
  // The reported state and the requests switch together, so the app does not see a network that
  // its requests cannot use.
  hooks.network = [this](bool on) {
    reachability_.setOnline(on);
    http_.setOffline(!on);
  };
  hooks.clockShift = [this](std::int64_t ms) { clock_.shift(ms); };
  hooks.clockSet = [this](const std::string& wall) { clock_.setWall(wall); };
  return hooks;
}

void WebRuntime::runScript(const std::string& text) {
  // Refused before scriptLog_ is cleared, so the running script keeps its log.
  if (script_) return kelo_script_done(false, "a script is running already");
  scriptLog_.clear();
  script_ = std::make_unique<ScriptRunner>(stage_, system_, scriptHooks());
  std::string error;
  if (!script_->loadText("script", text, error)) {
    script_.reset();
    return kelo_script_done(false, error.c_str());
  }
  listenToLog();
  changed();
}

void WebRuntime::scriptStep() {
  if (!script_) return;
  script_->tick();
  if (!script_->finished()) return;
  // The result and the error are read before the runner is destroyed. The page is told last, when
  // script_ is already empty, so a runScript() call made from that notice is accepted.
  const bool ok = script_->exitCode() == 0;
  if (!script_->error().empty()) scriptLog_ += script_->error() + "\n";
  script_.reset();
  listenToLog();
  kelo_script_done(ok, scriptLog_.c_str());
}

bool WebRuntime::animationFrame(double ms) {
  // After a stop, frame 0 is placed as if the frames had never paused. With 120 frames run and ms
  // = 5000, startMs_ becomes 5000 - 2000 = 3000, and the idle time is not caught up.
  if (startMs_ < 0) startMs_ = ms - static_cast<double>(framesRun_) * kFrameMs;
  // Frames at 60 Hz whatever the display's rate; a late turn catches up a few at most.
  const auto due = static_cast<std::uint64_t>(std::floor((ms - startMs_) / kFrameMs)) + 1;
  // A fast display calls more often than frames fall due. With startMs_ = 0, three frames run and
  // ms = 40, due is 2 + 1 = 3 and no step is taken. The comparison also keeps the unsigned
  // subtraction from wrapping.
  std::uint64_t steps = due > framesRun_ ? due - framesRun_ : 0;
  if (steps > 4) {
    // The dropped frames are moved out of the schedule, or the next call would find them due
    // again. With 10 due, startMs_ moves on by 6 frames, 100 ms, and 4 are run.
    startMs_ += static_cast<double>(steps - 4) * kFrameMs;
    steps = 4;
  }
  for (std::uint64_t i = 0; i < steps; ++i) {
    stage_.frame();
    ++framesRun_;
    // Runs after the stage's frame, which may have changed the tree, and before the script looks
    // at it.
    system_.keepOnTop();
    scriptStep();
  }
  followFocus();
  if (stage_.dirty()) {
    renderer_.render(stage_);
    stage_.clearDirty();
  }
  // Decided after the draw. Until here ticking_ stays true, so changed() called from within a step
  // asks for no second frame.
  ticking_ = busy();
  return ticking_;
}

std::string WebRuntime::dumpJson() {
  return runtime::dumpJson(stage_, &CanvasRenderer::letters, app_->shell.describeState(), system_.describeJson());
}

double WebRuntime::measureFrame() {
  const double start = emscripten_get_now();
  // Draws whether or not the stage is dirty, and clears the mark afterwards, so the next animation
  // frame does not repeat the draw unless something changes.
  renderer_.render(stage_);
  CanvasRenderer::flush();
  stage_.clearDirty();
  return emscripten_get_now() - start;
}

void WebRuntime::followFocus() {
  const bool typing = stage_.focused() != nullptr;
  // The page is told only when focus is gained or lost. Moving from one field to another sends
  // nothing.
  if (typing == typing_) return;
  typing_ = typing;
  kelo_keyboard(typing);
}

void WebRuntime::pointerDown(float x, float y) {
  stage_.pointerDown(x, y);
  followFocus();  // within the finger's own event, where a browser lets a page show the keyboard
  changed();
}

void WebRuntime::pointerMove(float x, float y) {
  stage_.pointerMove(x, y);
  changed();
}

void WebRuntime::pointerUp(float x, float y) {
  stage_.pointerUp(x, y);
  followFocus();
  changed();
}

void WebRuntime::typeText(const std::string& utf8) {
  stage_.typeText(utf8);
  changed();
}

void WebRuntime::keyPress(ui::Key key) {
  // If the key moves the focus, the page's keyboard follows in the next animationFrame().
  stage_.keyPress(key);
  changed();
}

}  // namespace runtime::web
