// Social: social sign-in and the registration message.
#include "account/social.h"

#include "shell/app_shell.h"

namespace kelo {

Social::Social(AppShell& appShell) : app(appShell) {}

void Social::AccountUpdate(int) {}

void Social::LineLogin() {}

void Social::FacebookLogin() {}

}  // namespace kelo
