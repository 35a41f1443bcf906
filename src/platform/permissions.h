// Permissions port: runtime permissions (Android).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class PermissionStatus { Unknown, Granted, Denied };

class Permissions {
 public:
  virtual ~Permissions() = default;
  // False where the platform has no runtime permissions.
  virtual bool available() const = 0;
  virtual void declare(const std::vector<std::string>& permissions) = 0;
  // Granted only when every declared permission is granted.
  virtual PermissionStatus status() const = 0;
  virtual void request() = 0;
  virtual void onStatusChange(std::function<void(PermissionStatus)> fn) = 0;
};

}  // namespace platform
