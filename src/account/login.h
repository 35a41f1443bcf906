// Login: the account panel and password sign-in.
#pragma once

#include <string>

#include "wire/form.h"

namespace kelo {

class AppShell;
class LoginForm;
class Social;

class Login {
 public:
  Login(AppShell& app, Social& social);

  // Opens the password form.
  void UserLogin();
  // Opens the account panel with content `id` (1 the password form).
  void AccountOn(int id);
  void AccountOff();
  // Sends the password sign-in (mode 1001); the reply goes to `logincom`.
  void LoginAccount(const std::string& user, const std::string& pwd);
  void logincom(const wire::Form& reply);

  // Clears the pressed highlights of the panel's two buttons (a release on the cover).
  void clearButtons();

  // The text whose digest is sent for `pwd`: lower case, its first "@" removed.
  static std::string digestInput(std::string pwd);

  LoginForm& form;

 private:
  AppShell& app;
  Social& social;
};

}  // namespace kelo
