// Menu: the bottom menu, screen switching and the drop-down menu.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class Menu {
 public:
  explicit Menu(AppShell& app);

  void callmenu();
  void SETM();
  void ALLOUT();
  int findmenu(int id) const;
  void configaction();
  void BACKTOFUNC();
  void PFtoggle();

  int backfunc = 0;
  std::string backfuncpara;
  int PFon = 0;
  int mmbtn = -1;

 private:
  AppShell& app;
};

}  // namespace kelo
