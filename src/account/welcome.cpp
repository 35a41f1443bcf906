// Welcome: the first screen, the welcome pages and the sign-in button list.
#include "account/welcome.h"

#include "shell/app_shell.h"

namespace kelo {

WelcomePages::WelcomePages(AppShell& appShell) : app(appShell) {}

void WelcomePages::Welcome() {}

void WelcomePages::showAlternativePanel() {}

}  // namespace kelo
