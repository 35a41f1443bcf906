// Biometrics port: local biometric authentication.
#pragma once

#include <functional>
#include <string>

namespace platform {

class Biometrics {
 public:
  virtual ~Biometrics() = default;
  virtual bool canAuthenticate() const = 0;
  virtual void authenticate(const std::string& reason, std::function<void(bool success)> done) = 0;
};

}  // namespace platform
