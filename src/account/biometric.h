// Biometric: confirmation by the device's biometrics before sensitive steps.
#pragma once

namespace kelo {

class AppShell;

class Biometric {
 public:
  explicit Biometric(AppShell& app);

 private:
  AppShell& app;
};

}  // namespace kelo
