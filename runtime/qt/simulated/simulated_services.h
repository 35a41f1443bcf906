// Simulated device services: push, biometrics, permissions and social sign-in through the
// system layer.
#pragma once

#include <string>
#include <vector>

#include "app_thread.h"
#include "platform/biometrics.h"
#include "platform/permissions.h"
#include "platform/push.h"
#include "platform/social_login.h"
#include "platform/timers.h"
#include "system_layer.h"
#include "web_push_receiver.h"
#include "wire/social_accounts.h"

namespace runtime {

// Push: "iOS" on Apple devices, else "Android". Apple devices start authorised, not yet
// asked (the permission prompt) or denied, as the run asks; others are authorised. A token
// comes after a short delay, or with manual tokens only once `deliverToken` says it arrives;
// the settings page flips the permission; a notification shows as a banner while the app lets it.
class SimPush : public platform::Push {
 public:
  SimPush(platform::Timers& timers, SystemLayer& layer, bool apple,
          platform::PushAuthorisation start = platform::PushAuthorisation::Authorised, int tokenDelayMs = kTokenDelayMs)
      : timers_(timers),
        layer_(layer),
        apple_(apple),
        status_(apple ? start : platform::PushAuthorisation::Authorised),
        tokenDelayMs_(tokenDelayMs) {}
  std::string implementation() const override { return apple_ ? "iOS" : "Android"; }
  platform::PushAuthorisation authorisation() const override { return status_; }
  void requestAuthorisation() override;
  void onAuthorisationChange(std::function<void(platform::PushAuthorisation)> changed) override {
    changed_ = std::move(changed);
  }
  void registerForToken(std::function<void(std::string)> onToken) override;
  void showForegroundNotifications(bool on) override { foreground_ = on; }
  void onNotificationOpened(std::function<void(int)> opened) override { opened_ = std::move(opened); }
  bool canOpenSettings() const override { return true; }
  void openSettings() override;

  // A notification that arrives while the app is in the foreground; a tap on its banner opens
  // `screen` (none: -1).
  void notify(const std::string& text, int screen = -1);
  // Tokens become the receiver's Web Push subscription, so that a school server can send to it.
  void useReceiver(const WebPushReceiver* receiver) { receiver_ = receiver; }

  // Registrations wait for `deliverToken` instead of getting a token on their own.
  void setManualTokens(bool manual) { manual_ = manual; }
  // Manual tokens: the token arrives now (`token`, or one made up when empty); every waiting
  // registration gets it at once, later ones after the usual delay. Error text, empty when done.
  std::string deliverToken(const std::string& token);
  // A registration asked for a token; a token was handed to one.
  std::function<void()> onRegistration;
  std::function<void()> onTokenGiven;

  static constexpr int kTokenDelayMs = 300;

 private:
  void change(platform::PushAuthorisation to);
  std::string madeUpToken() const;

  platform::Timers& timers_;
  SystemLayer& layer_;
  bool apple_;
  platform::PushAuthorisation status_;
  int tokenDelayMs_;
  bool foreground_ = false;
  bool asking_ = false;
  std::function<void(platform::PushAuthorisation)> changed_;
  std::function<void(int)> opened_;
  bool manual_ = false;
  const WebPushReceiver* receiver_ = nullptr;
  std::string token_;  // the token that arrived, with manual tokens
  std::vector<std::function<void(std::string)>> waiting_;
};

// The name of the device's biometric check: Face ID on an Apple phone without a home button
// (a screen over twice as tall as wide), Touch ID on other Apple devices, else the fingerprint.
std::string biometricName(const std::string& brand, int width, int height, bool thai);

// Biometrics: a sheet titled with the device's check, the reason and Succeed / Fail.
class SimBiometrics : public platform::Biometrics {
 public:
  SimBiometrics(AppThread& thread, SystemLayer& layer, bool available, std::string name)
      : thread_(thread), layer_(layer), available_(available), name_(std::move(name)) {}
  bool canAuthenticate() const override { return available_; }
  void authenticate(const std::string& reason, std::function<void(bool)> done) override;

 private:
  AppThread& thread_;
  SystemLayer& layer_;
  bool available_;
  std::string name_;
};

// Runtime permissions on Android profiles: a prompt to allow or deny the declared set.
class SimPermissions : public platform::Permissions {
 public:
  SimPermissions(SystemLayer& layer, bool android, bool grantedAhead, bool thai)
      : layer_(layer),
        android_(android),
        thai_(thai),
        status_(grantedAhead ? platform::PermissionStatus::Granted : platform::PermissionStatus::Unknown) {}
  bool available() const override { return android_; }
  void declare(const std::vector<std::string>& permissions) override { declared_ = permissions; }
  platform::PermissionStatus status() const override { return status_; }
  void request() override;
  void onStatusChange(std::function<void(platform::PermissionStatus)> fn) override { handler_ = std::move(fn); }

 private:
  SystemLayer& layer_;
  bool android_;
  bool thai_;  // the prompt in the device's language
  platform::PermissionStatus status_;
  std::vector<std::string> declared_;
  std::function<void(platform::PermissionStatus)> handler_;
  bool asking_ = false;
};

// Facebook sign-in: a sheet of the Facebook accounts of the accounts file to continue as.
class SimFacebookLogin : public platform::FacebookLogin {
 public:
  SimFacebookLogin(SystemLayer& layer, const std::vector<wire::SocialAccount>& accounts);
  void init(const std::string&) override {}
  bool isOpen() const override { return asking_ || open_; }
  void login(const std::vector<std::string>& permissions, std::function<void(platform::FacebookResult)> done) override;
  void logout() override { open_ = false; }

 private:
  SystemLayer& layer_;
  std::vector<wire::SocialAccount> accounts_;
  bool asking_ = false;
  bool open_ = false;
};

// LINE sign-in: a sheet of the LINE accounts of the accounts file.
class SimLineLogin : public platform::LineLogin {
 public:
  SimLineLogin(SystemLayer& layer, const std::vector<wire::SocialAccount>& accounts);
  void login(const std::string& channelId, std::function<void(platform::LineProfile)> done) override;
  platform::LineProfile lastProfile() const override { return last_; }
  void logout() override { last_ = {}; }

 private:
  SystemLayer& layer_;
  std::vector<wire::SocialAccount> accounts_;
  platform::LineProfile last_;
  bool asking_ = false;
};

}  // namespace runtime
