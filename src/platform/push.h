// Push port: notification authorisation, registration for a token, the app's settings page.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class PushAuthorisation { NotDetermined, Denied, Authorised };

class Push {
 public:
  virtual ~Push() = default;
  // "iOS" for the Apple service; anything else is the other service.
  virtual std::string implementation() const = 0;
  virtual PushAuthorisation authorisation() const = 0;
  // Asks the user (the system prompt); the answer arrives as a change of the authorisation.
  virtual void requestAuthorisation() = 0;
  virtual void onAuthorisationChange(std::function<void(PushAuthorisation)> changed) = 0;
  // Registers the device; `onToken` runs with the token when it arrives.
  virtual void registerForToken(std::function<void(std::string token)> onToken) = 0;
  virtual void showForegroundNotifications(bool on) = 0;
  // `opened` runs with the screen code a notification names when the user taps it. A service
  // that shows no notifications never calls it.
  virtual void onNotificationOpened(std::function<void(int screen)> opened) { (void)opened; }
  // Whether the device's settings page for the app can be opened, and opening it.
  virtual bool canOpenSettings() const = 0;
  virtual void openSettings() = 0;
};

}  // namespace platform
