// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include "shell/app_shell.h"

namespace kelo {

PushRegistration::PushRegistration(AppShell& appShell) : app(appShell) {
  app.ops.add("SAVENOTI", [this] { SAVENOTI(); });
}

void PushRegistration::start() {
  app.platform.push.showForegroundNotifications(true);
  if (app.platform.push.implementation() == "iOS") {
    app.NOTITYPE = 1;
    app.call("CheckNotiPermission");
  } else {
    app.NOTITYPE = 2;
    app.platform.push.registerForToken([this](std::string token) { app.call("registerSuccessHandler", token); });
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
