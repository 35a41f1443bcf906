// DevicePermissions: Android runtime permissions before the configuration fetch.
#include "device/permissions.h"

#include "shell/app_shell.h"

namespace kelo {

DevicePermissions::DevicePermissions(AppShell& appShell) : app(appShell) {}

void DevicePermissions::CheckPermission() {}

void DevicePermissions::CheckPass() {}

}  // namespace kelo
