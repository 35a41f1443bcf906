// The simulated device: turning, tilt readings.
#include "simulated_device.h"

#include <algorithm>
#include <utility>

namespace runtime {

// Keeps the simulated screen's size and turn and the sensor's tilt, and reports changes through
// the app thread. The constructor sorts the sides by `landscape`, whatever their order: 1080 and
// 2400 in landscape give width 2400, height 1080.
SimDevice::SimDevice(AppThread& thread, const DeviceClock& clock, platform::DeviceFacts facts, double dpi, int width,
                     int height, bool landscape)
    : thread_(thread),
      clock_(clock),
      facts_(std::move(facts)),
      dpi_(dpi),
      width_(landscape ? std::max(width, height) : std::min(width, height)),
      height_(landscape ? std::min(width, height) : std::max(width, height)),
      orientation_(landscape ? platform::Orientation::LandscapeLeft : platform::Orientation::Portrait) {}

void SimDevice::turn() {
  std::swap(width_, height_);
  orientation_ = width_ > height_ ? platform::Orientation::LandscapeLeft : platform::Orientation::Portrait;
  thread_.deliver([&] {
    if (onScreenResize) onScreenResize(width_, height_);
    if (handler_) handler_(orientation_);
  });
}

void SimRotationSensor::start(std::function<void(double, double)> onReading) { handler_ = std::move(onReading); }

void SimRotationSensor::tilt(double pitchBy, double rollBy) {
  // Tilt stops at the limits instead of wrapping: pitch 170 plus 20 gives 180. It moves even with
  // no listener.
  pitch_ = std::clamp(pitch_ + pitchBy, -180.0, 180.0);
  roll_ = std::clamp(roll_ + rollBy, -90.0, 90.0);
  if (!handler_) return;
  // A copy is called, so a callback that calls `stop` does not destroy itself while running.
  const auto fn = handler_;
  thread_.deliver([&] { fn(pitch_, roll_); });
}

}  // namespace runtime
