// The device services that this runtime does not offer yet, each answering "not available"
// through its port as a phone without the service would: no camera, photo library, scanner,
// biometrics, push, social sign-in, rotation sensor or haptics.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app_events.h"
#include "platform/biometrics.h"
#include "platform/camera.h"
#include "platform/haptics.h"
#include "platform/push.h"
#include "platform/rotation_sensor.h"
#include "platform/scanner.h"
#include "platform/social_login.h"

namespace runtime::web {

// Answers on the browser's next turn, as app events.
class Answering {
 public:
  // Keeps a reference, so the AppEvents object must outlive the service.
  explicit Answering(AppEvents& events) : events_(events) {}

 protected:
  AppEvents& events_;
};

// Answering is a private base, as a class's default, so users see only the Camera port. The
// inherited constructor takes the event queue.
class NoCamera : public platform::Camera, Answering {
 public:
  using Answering::Answering;
  // A caller that asks for a picture regardless still gets an answer, an empty one.
  bool available() const override { return false; }
  void takePicture(std::function<void(platform::CapturedPicture)> done) override;
};

class NoPhotoLibrary : public platform::PhotoLibrary, Answering {
 public:
  using Answering::Answering;
  bool available() const override { return false; }
  // The limits are not looked at: the answer is an empty list even when least is above zero.
  void pick(int least, int most, std::function<void(std::vector<platform::CapturedPicture>)> done) override;
};

class NoScanner : public platform::Scanner, Answering {
 public:
  using Answering::Answering;
  bool available() const override { return false; }
  void requestAccess() override {}
  // onCode is dropped without being called, so a caller must treat onStopped as the end of the
  // scan.
  void scan(const platform::ScanOptions& options, std::function<void(std::string code)> onCode,
            std::function<void()> onStopped) override;
  // Does not withdraw an answer already queued by scan(): onStopped still comes.
  void stop() override {}
};

class NoBiometrics : public platform::Biometrics, Answering {
 public:
  using Answering::Answering;
  bool canAuthenticate() const override { return false; }
  void authenticate(const std::string& reason, std::function<void(bool success)> done) override;
};

// Push: never authorised, so the app asks for no token.
class NoPush : public platform::Push, Answering {
 public:
  using Answering::Answering;
  std::string implementation() const override { return "web"; }
  // The same answer that requestAuthorisation() reports to the listener, so asking and listening
  // agree.
  platform::PushAuthorisation authorisation() const override { return platform::PushAuthorisation::Denied; }
  void requestAuthorisation() override;
  // Holds one listener: a later call replaces the earlier one. Registering does not report the
  // current state.
  void onAuthorisationChange(std::function<void(platform::PushAuthorisation)> changed) override {
    changed_ = std::move(changed);
  }
  // The callback is dropped, so a caller must not wait for a token.
  void registerForToken(std::function<void(std::string token)>) override {}
  void showForegroundNotifications(bool) override {}
  bool canOpenSettings() const override { return false; }
  void openSettings() override {}

 private:
  std::function<void(platform::PushAuthorisation)> changed_;
};

class NoFacebookLogin : public platform::FacebookLogin, Answering {
 public:
  using Answering::Answering;
  void init(const std::string&) override {}
  bool isOpen() const override { return false; }
  // The permissions asked for make no difference: the answer is a default FacebookResult.
  void login(const std::vector<std::string>& permissions, std::function<void(platform::FacebookResult)> done) override;
  void logout() override {}
};

class NoLineLogin : public platform::LineLogin, Answering {
 public:
  using Answering::Answering;
  void login(const std::string& channelId, std::function<void(platform::LineProfile)> done) override;
  // A default profile, since login() keeps nothing.
  platform::LineProfile lastProfile() const override { return {}; }
  void logout() override {}
};

// Needs no event queue, as it has no answer to give: start() drops its callback, and no pitch or
// roll arrives.
class NoRotationSensor : public platform::RotationSensor {
 public:
  bool available() const override { return false; }
  void start(std::function<void(double pitch, double roll)>) override {}
  void stop() override {}
};

class NoHaptics : public platform::Haptics {
 public:
  void selection() override {}
  void impact() override {}
  void vibrate() override {}
};

}  // namespace runtime::web
