// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include "shell/app_shell.h"

namespace kelo {

PushRegistration::PushRegistration(AppShell& appShell) : app(appShell) {
  app.ops.add("SAVENOTI", [this] { SAVENOTI(); });
}

void PushRegistration::SAVENOTI() {
  wire::Fields fields = app.social.deviceFields();
  fields.insert(fields.end(), {
                                  {"FBID", app.FBID},
                                  {"usern", app.USERN},
                                  {"lineuid", app.LINEUID},
                                  {"Dcountry", app.Dcountry},
                                  {"Dlang", app.Dlang},
                                  {"notitoken", NOTITOKEN},
                                  {"notitype", std::to_string(NOTITYPE)},
                                  {"socialimg", ""},
                              });
  app.link.postReg(std::move(fields), [](const wire::Form&) {});
}

}  // namespace kelo
