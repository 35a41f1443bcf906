// SettingsScreen: the settings screen.
#pragma once

namespace kelo {

class AppShell;

class SettingsScreen {
 public:
  explicit SettingsScreen(AppShell& app);

  void SETTINGINI();
  void SETTINGout();
  void SETTINGresize();

 private:
  AppShell& app;
};

}  // namespace kelo
