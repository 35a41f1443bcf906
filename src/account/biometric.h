// Biometric: confirmation by the device's biometrics before sensitive steps.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class Biometric {
 public:
  explicit Biometric(AppShell& app);

  // Starts the confirmation for the action in AppShell's FACEIDAfter (about FACEIDPARA).
  void FACEID();
  // Shows the dialog of the action in FACEIDAfter.
  void FACEIDFunc();
  void localAuth_authSuccessHandler();
  void localAuth_authFailedHandler();

 private:
  AppShell& app;
};

}  // namespace kelo
