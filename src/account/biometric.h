// Biometric: confirmation by the device's biometrics before sensitive steps.
#pragma once

#include <string>

namespace platform {
struct Platform;
}

namespace kelo {

struct AppState;
class Operations;
class Overlays;

class Biometric {
 public:
  Biometric(AppState& state, Operations& ops, Overlays& overlays, platform::Platform& platform);

  // Starts the confirmation for the action in AppShell's FACEIDAfter (about FACEIDPARA).
  void FACEID();
  // Shows the dialog of the action in FACEIDAfter.
  void FACEIDFunc();
  void localAuth_authSuccessHandler();
  void localAuth_authFailedHandler();

 private:
  AppState& state;
  Operations& ops;
  Overlays& overlays;
  platform::Platform& platform;
};

}  // namespace kelo
