// DevicePermissions: Android runtime permissions before the configuration fetch.
#pragma once

#include <string>
#include <vector>

#include "platform/permissions.h"
#include "platform/timers.h"

namespace kelo {

class AppShell;

class DevicePermissions {
 public:
  explicit DevicePermissions(AppShell& app);

  static inline const std::vector<std::string> kDeclared = {
      "android.permission.CAMERA", "android.permission.WRITE_EXTERNAL_STORAGE",
      "android.permission.READ_EXTERNAL_STORAGE", "android.permission.GET_ACCOUNTS"};
  static constexpr int kPollMs = 1000;

  // Start-up: declares the permissions and checks them where the platform has them.
  void start();
  void CheckPermission();
  void CheckPass();
  void authorisationChangedHandler(platform::PermissionStatus status);

  int PERMISSION = 0;
  platform::TimerId PERMISSIONITV = 0;

 private:
  void stopPoll();
  // PERMISSION = 1 and, where start-up left it to the grant, the configuration fetch.
  void granted();

  AppShell& app;
};

}  // namespace kelo
