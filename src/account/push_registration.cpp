// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include <algorithm>

#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_shell.h"

namespace kelo {

PushRegistration::PushRegistration(AppShell& appShell) : app(appShell) {
  app.ops.add("SAVENOTI", [this] { SAVENOTI(); });
  app.ops.add("CheckNotiPermission", [this] { CheckNotiPermission(); });
  app.ops.add("registerSuccessHandler", [this](const std::string& token) { registerSuccessHandler(token); });
}

void PushRegistration::CheckNotiPermission() {
  platform::Push& service = app.platform.push;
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
  app.call("SETTINGnoti");
}

void PushRegistration::registerSuccessHandler(const std::string& token) {
  app.NOTITOKEN = token;
  if (app.INI == 1) SAVENOTI();
}

void PushRegistration::notificationOpened(int screen) {
  const std::string code = std::to_string(screen);
  if (app.INI != 1 || std::find(app.MList.begin(), app.MList.end(), code) == app.MList.end()) return;
  app.nowM = screen;
  app.call("callmenu");
}

void PushRegistration::start() {
  app.platform.push.showForegroundNotifications(true);
  app.platform.push.onNotificationOpened([this](int screen) { notificationOpened(screen); });
  if (app.platform.push.implementation() == "iOS") {
    app.NOTITYPE = 1;
    CheckNotiPermission();
  } else {
    app.NOTITYPE = 2;
    app.platform.push.registerForToken([this](std::string token) { registerSuccessHandler(token); });
  }
}

void PushRegistration::SAVENOTI() {
  wire::Fields fields = app.link.deviceFields();
  fields.insert(fields.end(), {
                                  {"FBID", app.FBID},
                                  {"usern", app.USERN},
                                  {"lineuid", app.LINEUID},
                                  {"Dcountry", app.Dcountry},
                                  {"Dlang", app.Dlang},
                                  {"notitoken", app.NOTITOKEN},
                                  {"notitype", std::to_string(app.NOTITYPE)},
                                  {"socialimg", ""},
                              });
  app.link.postReg(std::move(fields), [](const wire::Form&) {});
}

}  // namespace kelo
