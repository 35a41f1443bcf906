// SettingsScreen: the settings screen.
#include "profile/settings.h"

#include "shell/app_shell.h"
#include "shell/screen_panel.h"

namespace kelo {

SettingsScreen::SettingsScreen(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("setting"), "Settings", "ตั้งค่า");
  app.ops.add("SETTINGINI", [this] { SETTINGINI(); });
  app.ops.add("SETTINGout", [this] { SETTINGout(); });
  app.ops.add("SETTINGresize", [this] { SETTINGresize(); });
}

ui::Node& SettingsScreen::panel() const { return app.node("setting"); }

void SettingsScreen::SETTINGINI() {
  app.nowM = 10;
  app.menu.SETM();
  app.overlays.ReloadHide();
  screen_panel::enter(app, app.node("setting"));
}

void SettingsScreen::SETTINGout() { screen_panel::leave(app, app.node("setting")); }

void SettingsScreen::SETTINGresize() {
  if (app.nowM == 10) screen_panel::settle(app, app.node("setting"));
}

}  // namespace kelo
