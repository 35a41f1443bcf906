// ProfileScreen: the profile screen.
#pragma once

#include "shell/screen.h"

namespace kelo {

class AppShell;

class ProfileScreen : public Screen {
 public:
  explicit ProfileScreen(AppShell& app);

  int code() const override { return 100; }
  ui::Node& panel() const override;
  void open() override { PROFILEINI(); }
  void leave() override { PROFILEout(); }
  void relay() override { PROFILEresize(); }

  void PROFILEINI();
  void PROFILEout();
  void PROFILEresize();
  void PROFILESHOW();
  void PFSHOWOFFLINE();
  void REMOVEPBLOAD();
  void REMOVEPFLOAD();

 private:
  AppShell& app;
};

}  // namespace kelo
