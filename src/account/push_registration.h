// PushRegistration: push notification registration and the token message.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class PushRegistration {
 public:
  explicit PushRegistration(AppShell& app);

  // Start-up: Apple devices ask for permission first, others register for a token at once.
  void start();
  void SAVENOTI();

 private:
  AppShell& app;
};

}  // namespace kelo
