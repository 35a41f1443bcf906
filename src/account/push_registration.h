// PushRegistration: push notification registration and the token message.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class PushRegistration {
 public:
  explicit PushRegistration(AppShell& app);

  void SAVENOTI();

  int NOTITYPE = 0;
  std::string NOTITOKEN;

 private:
  AppShell& app;
};

}  // namespace kelo
