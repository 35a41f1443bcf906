// Dashboard: the home screen of tiles and the card carousel.
#include "dashboard/dashboard.h"

#include "shell/app_shell.h"

namespace kelo {

Dashboard::Dashboard(AppShell& appShell) : app(appShell) {}

void Dashboard::DASHINI() {}

void Dashboard::DASHout() {}

void Dashboard::DASHresize() {}

}  // namespace kelo
