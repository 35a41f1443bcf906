// Login: the account panel and password sign-in.
#include "account/login.h"

#include "shell/app_shell.h"

namespace kelo {

Login::Login(AppShell& appShell) : app(appShell) {}

void Login::UserLogin() {}

void Login::AccountOn() {}

void Login::AccountOff() {}

}  // namespace kelo
