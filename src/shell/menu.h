// Menu: the bottom menu, screen switching and the drop-down menu.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace kelo {

class AppShell;

class Menu {
 public:
  explicit Menu(AppShell& app);
  ~Menu();

  // Bottom menu and screen switching.
  void mdo(int k);  // press on bottom menu button k (1-based)
  void callmenu();
  void SETM();
  void ALLOUT();
  int findmenu(int id) const;
  void configaction();
  void BACKTOFUNC();

  // Drop-down menu.
  void PFtoggle();
  void PFdown();
  void PFup();
  void maindown();
  void mainup();
  void covermaindown();
  void covermainup();
  void mmsetdown();
  void mmsetup();
  void mmvpfdown();
  void mmvpfup();
  void mmbtndown(int k);
  void mmbtnup(int k);

  // The drop-down panel and its parts.
  ui::Node& menuitem() const;
  ui::Node& logo() const;
  // The screen code of MList entry k (1-based), or -1.
  int codeAt(int k) const;

  int backfunc = 0;
  std::string backfuncpara;
  int PFon = 0;
  int mmbtn = -1;

 private:
  void registerOperations();
  void openMenu();
  void closeMenu();
  // Shows button k's icon for its code in MList, plain or selected.
  void showIcon(int k, bool selected);
  int buttonCount() const;

  AppShell& app;
};

}  // namespace kelo
