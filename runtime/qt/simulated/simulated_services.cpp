// Simulated device services.
#include "simulated_services.h"

#include <QUuid>

namespace runtime {

void SimPush::requestAuthorisation(std::function<void(platform::PushAuthorisation)> done) {
  thread_.post([done = std::move(done)] {
    if (done) done(platform::PushAuthorisation::Authorised);
  });
}

void SimPush::registerForToken(std::function<void(std::string)> onToken) {
  // A token of the look of the service's own: 64 hex digits (Apple) or an opaque id.
  const QString hex = QUuid::createUuid().toString(QUuid::Id128) + QUuid::createUuid().toString(QUuid::Id128);
  const std::string token = apple_ ? hex.toStdString() : "fcm:" + hex.left(40).toStdString();
  timers_.once(tokenDelayMs_, [onToken = std::move(onToken), token] {
    if (onToken) onToken(token);
  });
}

void SimBiometrics::authenticate(const std::string& reason, std::function<void(bool)> done) {
  if (!available_) {
    thread_.post([done = std::move(done)] {
      if (done) done(false);
    });
    return;
  }
  layer_.biometricPrompt(apple_ ? "Face ID" : "Fingerprint", reason, std::move(done));
}

void SimPermissions::request() {
  if (!android_ || asking_ || status_ == platform::PermissionStatus::Granted) return;
  asking_ = true;
  layer_.permissionPrompt(
      "Allow KELO to take pictures, access files and find accounts on this device?", [this](bool granted) {
        asking_ = false;
        status_ = granted ? platform::PermissionStatus::Granted : platform::PermissionStatus::Denied;
        if (handler_) handler_(status_);
      });
}

void UnavailableFacebookLogin::login(const std::vector<std::string>&,
                                     std::function<void(platform::FacebookResult)> done) {
  thread_.post([done = std::move(done)] {
    if (done) done({});
  });
}

void UnavailableLineLogin::login(const std::string&, std::function<void(platform::LineProfile)> done) {
  thread_.post([done = std::move(done)] {
    if (done) done({});
  });
}

void UnavailableCamera::takePicture(std::function<void(platform::CapturedPicture)> done) {
  thread_.post([done = std::move(done)] {
    if (done) done({});
  });
}

void UnavailablePhotoLibrary::pick(std::function<void(std::vector<platform::CapturedPicture>)> done) {
  thread_.post([done = std::move(done)] {
    if (done) done({});
  });
}

}  // namespace runtime
