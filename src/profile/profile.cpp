// ProfileScreen: the profile screen.
#include "profile/profile.h"

#include "shell/app_shell.h"

namespace kelo {

ProfileScreen::ProfileScreen(AppShell& appShell) : app(appShell) {}

void ProfileScreen::PROFILEINI() {}

void ProfileScreen::PROFILEout() {}

void ProfileScreen::PROFILEresize() {}

void ProfileScreen::PROFILESHOW() {}

void ProfileScreen::PFSHOWOFFLINE() {}

void ProfileScreen::REMOVEPBLOAD() {}

void ProfileScreen::REMOVEPFLOAD() {}

}  // namespace kelo
