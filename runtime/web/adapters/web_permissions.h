// WebPermissions: the Permissions port in the browser. A page holds no permissions granted
// ahead: the browser asks for each service when it is first used. So the app's declared set
// stands granted where the device's platform has runtime permissions (not on Apple's).
#pragma once

#include "platform/permissions.h"

namespace runtime::web {

class WebPermissions : public platform::Permissions {
 public:
  explicit WebPermissions(bool runtimePermissions) : available_(runtimePermissions) {}
  bool available() const override { return available_; }
  void declare(const std::vector<std::string>&) override {}
  platform::PermissionStatus status() const override { return platform::PermissionStatus::Granted; }
  void request() override {}
  void onStatusChange(std::function<void(platform::PermissionStatus)>) override {}

 private:
  bool available_;
};

}  // namespace runtime::web
