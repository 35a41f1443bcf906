// Config: the configuration fetch and the routing at start-up.
#include "server/config.h"

#include "shell/app_shell.h"

namespace kelo {

Config::Config(AppShell& appShell) : app(appShell) {}

void Config::checkconfig() {}

void Config::configonline() {}

void Config::configcomplete(const wire::Form&) {}

void Config::configchecknet() {}

void Config::configoffline() {}

void Config::CheckFirstScreen() {}

void Config::CLEARfs() {}

void Config::RECONFIG() {}

void Config::reconfigcomplete(const wire::Form&) {}

void Config::UPDATEMENU() {}

void Config::updatemenudo(const wire::Form&) {}

}  // namespace kelo
