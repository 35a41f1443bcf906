// ProfileScreen: the profile screen.
#pragma once

namespace kelo {

class AppShell;

class ProfileScreen {
 public:
  explicit ProfileScreen(AppShell& app);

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
