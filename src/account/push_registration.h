// PushRegistration: push notification registration and the token message.
#pragma once

#include <string>

#include "platform/push.h"

namespace platform {
struct Platform;
}

namespace kelo {

struct AppState;
class Operations;
class Link;

class PushRegistration {
 public:
  PushRegistration(AppState& state, Operations& ops, Link& link, platform::Platform& platform);

  // Start-up: Apple devices ask for permission first, others register for a token at once.
  void start();
  // Acts on the notification permission: registers once allowed, asks once while not asked.
  void CheckNotiPermission();
  void NotiauthorisationChangedHandler(platform::PushAuthorisation status);
  // Keeps the token and, once the main screens are in use, reports it.
  void registerSuccessHandler(const std::string& token);
  void SAVENOTI();
  // A tapped notification opens the screen it names, when the main screens are in use and
  // the menu offers that screen.
  void notificationOpened(int screen);

 private:
  AppState& state;
  Operations& ops;
  Link& link;
  platform::Platform& platform;
  bool listening_ = false;
};

}  // namespace kelo
