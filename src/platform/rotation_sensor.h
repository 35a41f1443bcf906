// RotationSensor port: pitch and roll of the device.
#pragma once

#include <functional>

namespace platform {

class RotationSensor {
 public:
  virtual ~RotationSensor() = default;
  virtual bool available() const = 0;
  // Each reading: pitch and roll in degrees.
  virtual void start(std::function<void(double pitch, double roll)> onReading) = 0;
  virtual void stop() = 0;
};

}  // namespace platform
