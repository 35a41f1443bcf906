// SettingsScreen: the settings screen.
#include "profile/settings.h"

#include "shell/app_shell.h"

namespace kelo {

SettingsScreen::SettingsScreen(AppShell& appShell) : app(appShell) {}

void SettingsScreen::SETTINGINI() {}

void SettingsScreen::SETTINGout() {}

void SettingsScreen::SETTINGresize() {}

}  // namespace kelo
