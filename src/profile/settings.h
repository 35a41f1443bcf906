// SettingsScreen: the settings screen.
#pragma once

#include "shell/screen.h"

namespace kelo {

class AppShell;

class SettingsScreen : public Screen {
 public:
  explicit SettingsScreen(AppShell& app);

  int code() const override { return 10; }
  ui::Node& panel() const override;
  void open() override { SETTINGINI(); }
  void leave() override { SETTINGout(); }
  void relay() override { SETTINGresize(); }

  void SETTINGINI();
  void SETTINGout();
  void SETTINGresize();

 private:
  AppShell& app;
};

}  // namespace kelo
