// DevicePermissions: Android runtime permissions before the configuration fetch.
#include "device/permissions.h"

#include "platform/platform.h"
#include "server/config.h"
#include "shell/app_shell.h"

namespace kelo {

// Asks for the runtime permissions and starts the configuration fetch once they are granted. The
// grant can be noticed by a direct check, by the one-second poll or by the status callback.
// PERMISSION turns from 0 to 1 at the first of these, which keeps the others from fetching again.
DevicePermissions::DevicePermissions(AppShell& appShell) : app(appShell) {
  app.ops.add("CheckPermission", [this] { CheckPermission(); });
  app.ops.add("CheckPass", [this] { CheckPass(); });
  app.ops.add("authorisationChangedHandler",
              [this] { authorisationChangedHandler(app.platform.permissions.status()); });
  app.describeField("PERMISSION", [this] { return std::to_string(PERMISSION); });
}

void DevicePermissions::start() {
  PERMISSION = 0;
  // Where the platform has no such permissions, PERMISSION stays 0 and no fetch starts from here.
  if (app.platform.permissions.available()) {
    app.platform.permissions.declare(kDeclared);
    CheckPermission();
  }
}

void DevicePermissions::stopPoll() {
  app.platform.timers.cancel(PERMISSIONITV);
  PERMISSIONITV = 0;
}

void DevicePermissions::granted() {
  PERMISSION = 1;
  // Apple devices and sandbox builds fetched the configuration at start-up already.
  if (app.Dbrand != "Apple" && app.SANDBOX != 1) app.config.checkconfig();
}

void DevicePermissions::CheckPermission() {
  auto& permissions = app.platform.permissions;
  if (permissions.status() == platform::PermissionStatus::Granted) {
    stopPoll();
    if (PERMISSION == 0) granted();
    return;
  }
  // Every status change without a grant comes through here again. PERMISSIONITV holds a single
  // timer id, so the old poll is cancelled before a new one replaces it; otherwise it could no
  // longer be stopped.
  stopPoll();
  PERMISSIONITV = app.platform.timers.every(kPollMs, [this] { CheckPass(); });
  permissions.onStatusChange([this](platform::PermissionStatus status) { authorisationChangedHandler(status); });
  permissions.request();
}

void DevicePermissions::CheckPass() {
  if (PERMISSION == 0 && app.platform.permissions.status() == platform::PermissionStatus::Granted) {
    stopPoll();
    granted();
  } else if (PERMISSION == 1) {
    stopPoll();
  }
}

void DevicePermissions::authorisationChangedHandler(platform::PermissionStatus) { CheckPermission(); }

}  // namespace kelo
