// DevicePermissions: Android runtime permissions before the configuration fetch.
#pragma once

namespace kelo {

class AppShell;

class DevicePermissions {
 public:
  explicit DevicePermissions(AppShell& app);

  void CheckPermission();
  void CheckPass();

  int PERMISSION = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
