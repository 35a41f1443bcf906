// PushRegistration: push notification registration and the token message.
#pragma once

#include <string>

#include "platform/push.h"

namespace kelo {

class AppShell;
class Social;

class PushRegistration {
 public:
  PushRegistration(AppShell& app, Social& social);

  // Acts on the notification permission: registers, asks, or opens the device's settings.
  void CheckNotiPermission();
  void NotiauthorisationChangedHandler(platform::PushAuthorisation status);
  // Keeps the token and, once the main screens are in use, reports it.
  void registerSuccessHandler(const std::string& token);
  void SAVENOTI();

  int NOTITYPE = 0;
  std::string NOTITOKEN;

 private:
  AppShell& app;
  Social& social;
  bool listening_ = false;
};

}  // namespace kelo
