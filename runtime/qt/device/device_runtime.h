// DeviceRuntime: the app on the simulated device: adapters, stage, system layer, frames,
// window or offscreen surface, script and event log.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "app/kelo_app.h"
#include "app_thread.h"
#include "device_clock.h"
#include "device_window.h"
#include "event_log.h"
#include "openssl_md5.h"
#include "options.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "qr_encoder.h"
#include "qt_files.h"
#include "qt_http.h"
#include "qt_image_codec.h"
#include "qt_timers.h"
#include "renderer.h"
#include "script_runner.h"
#include "sim_scanner.h"
#include "simulated_camera.h"
#include "simulated_device.h"
#include "simulated_services.h"
#include "system_host.h"

namespace runtime {

class DeviceRuntime {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  // A QGuiApplication must exist. Builds the adapters, the stage and the app (not started).
  explicit DeviceRuntime(const Options& options);
  ~DeviceRuntime();

  // Opens the window (or not, offscreen), starts the app once the surface is up, drives
  // frames and the script; returns the exit status when the script ends or the window closes.
  int run();

  // One display frame: tweens step, the script carries on, and the stage is drawn only
  // when something changed.
  void frame();
  // The frame clock's turn: a frame, then the next one only while something moves (a
  // tween, a redraw, a script); an idle app stops the clock until an event wakes it.
  void tick();
  bool ticking() const { return frameTimer_.isActive(); }
  // The stage drawn now, into a picture of the stage's size.
  QImage snapshot();
  std::string dumpJson();

  ui::Stage& stage() { return stage_; }
  SystemLayer& system() { return system_; }
  kelo::AppShell& app() { return app_->shell; }
  std::uint64_t draws() const { return renderer_.draws(); }
  const std::string& uid() const { return uid_; }
  QtFiles& files() { return files_; }
  AppThread& appThread() { return thread_; }
  SimDevice& device() { return device_; }
  DeviceClock& deviceClock() { return deviceClock_; }
  SimPush& push() { return push_; }
  // The network goes or comes back: reachability follows, and requests fail while it is gone
  // (those under way too), as with --offline.
  void setNetwork(bool on);
  SimRotationSensor& rotation() { return rotation_; }

 private:
  static QString documentsDir(const Options& options);
  std::string vendorId(const Options& options);
  void onKey(QKeyEvent& e);
  void screenResized(int w, int h);
  void scheduleFrame();
  // Something changed: the stage is dirty and a stopped frame clock starts again.
  void changed();
  bool busy();
  // The frame picture, once the thread that makes it has done so.
  void takeFrame();

  Options options_;
  std::jthread fontList_;  // reads the font list until the first frame is drawn
  ui::Stage stage_;
  AppThread thread_;
  EventLog log_;
  QtFiles files_;
  std::string uid_;
  DeviceClock deviceClock_;  // every "now" of the device
  QtTimers timers_;
  QtHttp http_;
  QtImageCodec codec_;
  QrCodeEncoder qr_;
  OpenSslMd5 md5_;
  SimDevice device_;
  SimReachability reachability_;
  SimRotationSensor rotation_;
  SimHaptics haptics_;
  Renderer renderer_;
  SystemLayer system_;
  WebPushReceiver pushReceiver_;
  SimPush push_;
  SimBiometrics biometrics_;
  SimPermissions permissions_;
  SimFacebookLogin facebook_;
  SimLineLogin line_;
  SimCamera camera_;
  SimPhotoLibrary photos_;
  SimScanner scanner_;
  platform::Platform platform_;
  std::unique_ptr<kelo::KeloApp> app_;
  std::unique_ptr<ScriptRunner> script_;
  std::unique_ptr<DeviceWindow> window_;
  QImage frame_;
  std::future<QImage> framePending_;
  QTimer frameTimer_;
  QElapsedTimer clock_;
  std::uint64_t framesRun_ = 0;
  double startMs_ = 0;
  bool started_ = false;
};

}  // namespace runtime
