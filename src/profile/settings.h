// SettingsScreen: the settings screen: seven rows that scroll by the shared drag rule, row 3
// removing the account after a biometric check and row 4 telling whether notifications are on
// and asking for them or opening the device's settings.
#pragma once

#include <memory>

#include "profile/settings_art.h"
#include "shell/screen.h"

namespace kelo {

class AppShell;
class DragScroll;

class SettingsScreen : public Screen {
 public:
  explicit SettingsScreen(AppShell& app);
  ~SettingsScreen() override;

  int code() const override { return 10; }
  ui::Node& panel() const override;
  void open() override { SETTINGINI(); }
  void leave() override { SETTINGout(); }
  void relay() override { SETTINGresize(); }

  void SETTINGINI();
  void SETTINGout();
  void SETTINGdown(ui::PointerEvent& event);
  void SETTINGup();
  void SETTINGresize();
  // The acting rows 3 and 4: the press; their release is SETTINGup's.
  void SETTINGSelectDown(int row);
  void SETTINGDO(int row);
  // Row 4 says whether notifications are on, off or not yet asked for.
  void SETTINGnoti();

  // The pressed acting row (3 or 4), or null.
  ui::Node* settinglistobj = nullptr;
  // The content's height in design units, recorded when the panel is shown.
  float h = 0;

  const settings_art::Parts& parts() const { return parts_; }

 private:
  // Draws the panel for the device's type scale, once it is known (after start-up).
  void SETTINGcreate();

  AppShell& app;
  ui::Node& setting_;
  settings_art::Parts parts_;
  settings_art::Sizes builtFor_;
  std::unique_ptr<DragScroll> drag_;
};

}  // namespace kelo
