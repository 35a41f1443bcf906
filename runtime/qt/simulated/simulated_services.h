// Simulated device services: push, biometrics and permissions through the system layer,
// and the services this desktop lacks (social sign-in, camera, photos).
#pragma once

#include <string>
#include <vector>

#include "app_thread.h"
#include "platform/biometrics.h"
#include "platform/camera.h"
#include "platform/permissions.h"
#include "platform/push.h"
#include "platform/social_login.h"
#include "platform/timers.h"
#include "system_layer.h"

namespace runtime {

// Push: "iOS" on Apple devices, else "Android"; authorised; a token after a short delay.
class SimPush : public platform::Push {
 public:
  SimPush(AppThread& thread, platform::Timers& timers, bool apple, int tokenDelayMs = kTokenDelayMs)
      : thread_(thread), timers_(timers), apple_(apple), tokenDelayMs_(tokenDelayMs) {}
  std::string implementation() const override { return apple_ ? "iOS" : "Android"; }
  platform::PushAuthorisation authorisation() const override { return platform::PushAuthorisation::Authorised; }
  void requestAuthorisation(std::function<void(platform::PushAuthorisation)> done) override;
  void registerForToken(std::function<void(std::string)> onToken) override;
  void showForegroundNotifications(bool on) override { foreground_ = on; }
  void openSettings() override { ++settingsOpened_; }

  static constexpr int kTokenDelayMs = 300;

 private:
  AppThread& thread_;
  platform::Timers& timers_;
  bool apple_;
  int tokenDelayMs_;
  bool foreground_ = false;
  int settingsOpened_ = 0;
};

// Biometrics: a sheet with the reason and Succeed / Fail.
class SimBiometrics : public platform::Biometrics {
 public:
  SimBiometrics(AppThread& thread, SystemLayer& layer, bool available, bool apple)
      : thread_(thread), layer_(layer), available_(available), apple_(apple) {}
  bool canAuthenticate() const override { return available_; }
  void authenticate(const std::string& reason, std::function<void(bool)> done) override;

 private:
  AppThread& thread_;
  SystemLayer& layer_;
  bool available_;
  bool apple_;
};

// Runtime permissions on Android profiles: a prompt to allow or deny the declared set.
class SimPermissions : public platform::Permissions {
 public:
  SimPermissions(SystemLayer& layer, bool android, bool grantedAhead)
      : layer_(layer),
        android_(android),
        status_(grantedAhead ? platform::PermissionStatus::Granted : platform::PermissionStatus::Unknown) {}
  bool available() const override { return android_; }
  void declare(const std::vector<std::string>& permissions) override { declared_ = permissions; }
  platform::PermissionStatus status() const override { return status_; }
  void request() override;
  void onStatusChange(std::function<void(platform::PermissionStatus)> fn) override { handler_ = std::move(fn); }

 private:
  SystemLayer& layer_;
  bool android_;
  platform::PermissionStatus status_;
  std::vector<std::string> declared_;
  std::function<void(platform::PermissionStatus)> handler_;
  bool asking_ = false;
};

// Services without a simulation yet: each request fails at once.
class UnavailableFacebookLogin : public platform::FacebookLogin {
 public:
  explicit UnavailableFacebookLogin(AppThread& thread) : thread_(thread) {}
  void init(const std::string&) override {}
  void login(const std::vector<std::string>&, std::function<void(platform::FacebookResult)> done) override;
  void logout() override {}

 private:
  AppThread& thread_;
};

class UnavailableLineLogin : public platform::LineLogin {
 public:
  explicit UnavailableLineLogin(AppThread& thread) : thread_(thread) {}
  void login(const std::string&, std::function<void(platform::LineProfile)> done) override;
  platform::LineProfile lastProfile() const override { return {}; }
  void logout() override {}

 private:
  AppThread& thread_;
};

class UnavailableCamera : public platform::Camera {
 public:
  explicit UnavailableCamera(AppThread& thread) : thread_(thread) {}
  bool available() const override { return false; }
  void takePicture(std::function<void(platform::CapturedPicture)> done) override;

 private:
  AppThread& thread_;
};

class UnavailablePhotoLibrary : public platform::PhotoLibrary {
 public:
  explicit UnavailablePhotoLibrary(AppThread& thread) : thread_(thread) {}
  bool available() const override { return false; }
  void pick(std::function<void(std::vector<platform::CapturedPicture>)> done) override;

 private:
  AppThread& thread_;
};

}  // namespace runtime
