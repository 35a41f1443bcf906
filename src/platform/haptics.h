// Haptics port: selection and impact feedback, plain vibration.
#pragma once

namespace platform {

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void selection() = 0;
  virtual void impact() = 0;
  virtual void vibrate() = 0;
};

}  // namespace platform
