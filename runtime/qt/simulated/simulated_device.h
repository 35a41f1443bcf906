// Device, Reachability, RotationSensor and Haptics of the simulated device.
#pragma once

#include <functional>
#include <string>

#include "app_thread.h"
#include "device_clock.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/reachability.h"
#include "platform/rotation_sensor.h"

namespace runtime {

// Holds the state of a phone's screen, network, tilt and haptics, changed by calls instead of
// hardware. SimDevice and SimRotationSensor report changes through the app thread, SimReachability
// waits to be asked, and SimHaptics calls its hook directly. Callbacks are single slots, so
// setting one again replaces the earlier one.
class SimDevice : public platform::Device {
 public:
  SimDevice(AppThread& thread, const DeviceClock& clock, platform::DeviceFacts facts, double dpi, int width, int height,
            bool landscape);

  platform::DeviceFacts facts() const override { return facts_; }
  double dpi() const override { return dpi_; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  bool supportsVibration() const override { return true; }
  void keepAwake(bool on) override { awake_ = on; }
  void setStatusBar(bool light, bool immersive) override {
    statusLight_ = light;
    immersive_ = immersive;
  }
  void onOrientationChange(std::function<void(platform::Orientation)> fn) override { handler_ = std::move(fn); }
  int utcOffsetMinutes() const override { return clock_.utcOffsetMinutes(); }

  // Turns the device a quarter: the screen size swaps, `onScreenResize` runs, then the app
  // hears of the new orientation.
  void turn();
  platform::Orientation orientation() const override { return orientation_; }
  bool awake() const { return awake_; }
  // May stay empty; `turn` checks it before the call.
  std::function<void(int width, int height)> onScreenResize;

 private:
  AppThread& thread_;
  // Borrowed like the thread, so both must outlive the device.
  const DeviceClock& clock_;
  platform::DeviceFacts facts_;
  double dpi_;
  // The size as currently held, not a fixed natural size: `turn` swaps width and height.
  int width_;
  int height_;
  // Only `Portrait` and `LandscapeLeft` are set, so with unequal sides two turns lead back to the
  // start.
  platform::Orientation orientation_;
  bool awake_ = false;
  bool statusLight_ = false;
  bool immersive_ = false;
  std::function<void(platform::Orientation)> handler_;
};

// `setOnline` notifies no one; a change shows at the next `reachable` call.
class SimReachability : public platform::Reachability {
 public:
  explicit SimReachability(bool online) : online_(online) {}
  bool reachable() override { return online_; }
  void setOnline(bool online) { online_ = online; }

 private:
  bool online_;
};

// Tilt that follows the arrow keys.
class SimRotationSensor : public platform::RotationSensor {
 public:
  explicit SimRotationSensor(AppThread& thread) : thread_(thread) {}
  bool available() const override { return true; }
  // Sends no reading by itself; the first one comes with the next `tilt`.
  void start(std::function<void(double pitch, double roll)> onReading) override;
  // Pitch and roll are kept, so a later `start` goes on from the same tilt.
  void stop() override { handler_ = nullptr; }

  // Adds to the tilt (degrees) and reports the new reading.
  void tilt(double pitchBy, double rollBy);
  double pitch() const { return pitch_; }
  double roll() const { return roll_; }

 private:
  AppThread& thread_;
  std::function<void(double, double)> handler_;
  // In degrees: `tilt` keeps pitch within -180 to 180 and roll within -90 to 90.
  double pitch_ = 0;
  double roll_ = 0;
};

// Each haptic is handed to `onHaptic` ("selection", "impact", "vibrate").
class SimHaptics : public platform::Haptics {
 public:
  void selection() override { tell("selection"); }
  void impact() override { tell("impact"); }
  void vibrate() override { tell("vibrate"); }
  std::function<void(const std::string& kind)> onHaptic;

 private:
  // Runs the hook before returning to the caller; without a hook the haptic is dropped.
  void tell(const std::string& kind) {
    if (onHaptic) onHaptic(kind);
  }
};

}  // namespace runtime
