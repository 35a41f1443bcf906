// Menu: the bottom menu, screen switching and the drop-down menu.
#include "shell/menu.h"

#include "shell/app_shell.h"

namespace kelo {

Menu::Menu(AppShell& appShell) : app(appShell) {}

void Menu::callmenu() {}

void Menu::SETM() {}

void Menu::ALLOUT() {}

int Menu::findmenu(int) const { return 0; }

void Menu::configaction() {}

void Menu::BACKTOFUNC() {}

void Menu::PFtoggle() {}

}  // namespace kelo
