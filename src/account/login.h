// Login: the account panel and password sign-in.
#pragma once

namespace kelo {

class AppShell;

class Login {
 public:
  explicit Login(AppShell& app);

  void UserLogin();
  void AccountOn();
  void AccountOff();

  int accounton = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
