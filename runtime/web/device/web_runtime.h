// WebRuntime: the app in the page: the browser's adapters, the stage, the canvas renderer,
// the frame clock on requestAnimationFrame and the pointer and keyboard input.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/kelo_app.h"
#include "app_events.h"
#include "canvas_renderer.h"
#include "event_log.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "script_runner.h"
#include "system_layer.h"
#include "unavailable_services.h"
#include "web_clock.h"
#include "web_device.h"
#include "web_files.h"
#include "web_http.h"
#include "web_image_codec.h"
#include "web_md5.h"
#include "web_permissions.h"
#include "web_qr_encoder.h"
#include "web_reachability.h"
#include "web_timers.h"

namespace runtime::web {

// The page's settings, from its address (the same meanings as kelo's flags).
struct WebSettings {
  std::string server;    // ends in "/"
  std::string device;    // a profile's id; empty: the browser's window
  int windowWidth = 0;   // the window in device pixels, for no profile
  int windowHeight = 0;
  double windowDpi = 160;
  bool apple = false;    // the browser runs on an Apple device
  std::string language;  // "en" or "th"
  bool buddhistCalendar = false;
  std::optional<std::int64_t> nowMs;
  std::string timeZone;
  std::string uid;
};

class WebRuntime {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  explicit WebRuntime(const WebSettings& settings);
  ~WebRuntime();

  void start();
  // Pointer input in stage pixels; keys that no text input carries.
  void pointerDown(float x, float y);
  void pointerMove(float x, float y);
  void pointerUp(float x, float y);
  void typeText(const std::string& utf8);
  void keyPress(ui::Key key);
  // Something outside the app changed (the network): the stage is drawn again.
  void wake() { changed(); }
  // The browser's animation frame at `ms` (its clock): frames due at 60 Hz are stepped, and
  // the stage drawn when something changed. False once idle: no frame is asked for then.
  bool animationFrame(double ms);

  // Runs a script of the runner's language, a step each frame; at its end the page hears
  // whether it passed and what it logged. One script at a time: a second one fails at once.
  void runScript(const std::string& text);

  // The display tree, the app state and the open dialog, in the Qt runtime's dump form.
  std::string dumpJson();
  // One whole frame drawn now, the browser's rasterising included: its time in milliseconds.
  double measureFrame();

  ui::Stage& stage() { return stage_; }
  int width() const { return device_.screenWidth(); }
  int height() const { return device_.screenHeight(); }
  std::uint64_t draws() const { return renderer_.draws(); }

 private:
  static platform::DeviceFacts factsOf(const WebSettings& s, const std::string& uid);
  // Something changed: the stage is dirty and a stopped frame clock starts again.
  void changed();
  bool busy();
  // The page's text input follows the stage's focused field, so a phone shows its keyboard.
  void followFocus();
  SystemLayer::Host systemHost();
  // The event log is kept while a script runs or the page's driver hears it, else not at all.
  void listenToLog();
  ScriptRunner::Hooks scriptHooks();
  void scriptStep();

  WebSettings settings_;
  bool logToPage_;  // the page's driver hears the event log
  EventLog log_;    // heard by the running script and, when it wants them, the page
  AppEvents events_;
  ui::Stage stage_;
  WebClock clock_;
  WebFiles files_;
  std::string uid_;
  WebTimers timers_;
  WebHttp http_;
  WebImageCodec codec_;
  WebQrEncoder qr_;
  WebMd5 md5_;
  WebDevice device_;
  WebReachability reachability_;
  NoRotationSensor rotation_;
  SystemLayer system_;
  NoHaptics haptics_;
  NoPush push_;
  NoBiometrics biometrics_;
  NoFacebookLogin facebook_;
  NoLineLogin line_;
  NoCamera camera_;
  NoPhotoLibrary photos_;
  NoScanner scanner_;
  WebPermissions permissions_;
  platform::Platform platform_;
  CanvasRenderer renderer_;
  std::unique_ptr<kelo::KeloApp> app_;
  std::unique_ptr<ScriptRunner> script_;
  std::string scriptLog_;
  bool ticking_ = false;
  bool typing_ = false;
  bool started_ = false;
  double startMs_ = 0;  // the browser's time of frame 0
  std::uint64_t framesRun_ = 0;
};

}  // namespace runtime::web
