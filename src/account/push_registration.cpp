// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include <algorithm>

#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/operations.h"

namespace kelo {

PushRegistration::PushRegistration(AppState& appState, Operations& operations, Link& serverLink,
                                   platform::Platform& platformPorts)
    : state(appState), ops(operations), link(serverLink), platform(platformPorts) {
  ops.add("SAVENOTI", [this] { SAVENOTI(); });
  ops.add("CheckNotiPermission", [this] { CheckNotiPermission(); });
  ops.add("registerSuccessHandler", [this](const std::string& token) { registerSuccessHandler(token); });
}

void PushRegistration::CheckNotiPermission() {
  platform::Push& service = platform.push;
  // Only the Apple service asks, so only there the app listens for the answer.
  if (!listening_) {
    listening_ = true;
    service.onAuthorisationChange(
        [this](platform::PushAuthorisation status) { NotiauthorisationChangedHandler(status); });
  }
  switch (service.authorisation()) {
    case platform::PushAuthorisation::Authorised:
      service.registerForToken([this](std::string token) { registerSuccessHandler(token); });
      break;
    case platform::PushAuthorisation::NotDetermined:
      // The answer arrives as a change of the permission, which runs this check again.
      service.requestAuthorisation();
      break;
    case platform::PushAuthorisation::Denied:
      // The user has answered: the settings screen shows that notifications are off and
      // leads to the device's settings, so a start does not send the user there.
      break;
  }
}

void PushRegistration::NotiauthorisationChangedHandler(platform::PushAuthorisation) {
  CheckNotiPermission();
  ops.call("SETTINGnoti");
}

void PushRegistration::registerSuccessHandler(const std::string& token) {
  state.NOTITOKEN = token;
  if (state.INI == 1) SAVENOTI();
}

void PushRegistration::notificationOpened(int screen) {
  const std::string code = std::to_string(screen);
  if (state.INI != 1 || std::find(state.MList.begin(), state.MList.end(), code) == state.MList.end()) return;
  state.nowM = screen;
  ops.call("callmenu");
}

void PushRegistration::start() {
  platform.push.showForegroundNotifications(true);
  platform.push.onNotificationOpened([this](int screen) { notificationOpened(screen); });
  if (platform.push.implementation() == "iOS") {
    state.NOTITYPE = 1;
    CheckNotiPermission();
  } else {
    state.NOTITYPE = 2;
    platform.push.registerForToken([this](std::string token) { registerSuccessHandler(token); });
  }
}

void PushRegistration::SAVENOTI() {
  wire::Fields fields = link.deviceFields();
  fields.insert(fields.end(), {
                                  {"FBID", state.FBID},
                                  {"usern", state.USERN},
                                  {"lineuid", state.LINEUID},
                                  {"Dcountry", state.Dcountry},
                                  {"Dlang", state.Dlang},
                                  {"notitoken", state.NOTITOKEN},
                                  {"notitype", std::to_string(state.NOTITYPE)},
                                  {"socialimg", ""},
                              });
  link.postReg(std::move(fields), [](const wire::Form&) {});
}

}  // namespace kelo
