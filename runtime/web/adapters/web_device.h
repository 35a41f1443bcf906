// WebDevice: the Device port in the browser: the facts of the chosen device profile (or of
// the browser's window), the page's identifier from the origin's storage, the language and
// the clock's zone. Portrait only; keep-awake and the status bar have no effect in a page.
#pragma once

#include <functional>

#include "platform/device.h"
#include "web_clock.h"

namespace runtime::web {

class WebDevice : public platform::Device {
 public:
  WebDevice(platform::DeviceFacts facts, const WebClock& clock, double dpi, int width, int height)
      : facts_(std::move(facts)), clock_(clock), dpi_(dpi), width_(width), height_(height) {}

  platform::DeviceFacts facts() const override { return facts_; }
  double dpi() const override { return dpi_; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }
  bool supportsVibration() const override { return false; }
  void keepAwake(bool) override {}
  void setStatusBar(bool, bool) override {}
  platform::Orientation orientation() const override { return platform::Orientation::Portrait; }
  void onOrientationChange(std::function<void(platform::Orientation)> fn) override { orientationChanged_ = std::move(fn); }
  int utcOffsetMinutes() const override { return clock_.utcOffsetMinutes(); }

 private:
  platform::DeviceFacts facts_;
  const WebClock& clock_;
  double dpi_;
  int width_;
  int height_;
  std::function<void(platform::Orientation)> orientationChanged_;
};

// The page's vendor identifier: kept in the origin's localStorage, made once (a UUID).
std::string keptVendorId();

}  // namespace runtime::web
