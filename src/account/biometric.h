// Biometric: confirmation by the device's biometrics before sensitive steps.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class Biometric {
 public:
  explicit Biometric(AppShell& app);

  // Starts the confirmation for the action in FACEIDAfter.
  void FACEID();
  // Shows the dialog of the action in FACEIDAfter.
  void FACEIDFunc();
  void localAuth_authSuccessHandler();
  void localAuth_authFailedHandler();

  // 1 remove a card, 2 to 4 not yet open, 5 remove the account; -1 none.
  int FACEIDAfter = -1;
  // The card the action is about.
  std::string FACEIDPARA;

 private:
  AppShell& app;
};

}  // namespace kelo
