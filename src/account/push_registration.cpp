// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include "shell/app_shell.h"

namespace kelo {

PushRegistration::PushRegistration(AppShell& appShell) : app(appShell) {
  app.ops.add("SAVENOTI", [this] { SAVENOTI(); });
}

void PushRegistration::SAVENOTI() {
  app.link.postReg(
      {
          {"UID", app.UID},
          {"VER", app.VER},
          {"Dname", app.Dname},
          {"Dbrand", app.Dbrand},
          {"Dmanu", app.Dmanu},
          {"Dtype", app.Dtype},
          {"Dmodel", app.Dmodel},
          {"Dsku", app.Dsku},
          {"FBID", app.FBID},
          {"usern", app.USERN},
          {"lineuid", app.LINEUID},
          {"Dcountry", app.Dcountry},
          {"Dlang", app.Dlang},
          {"notitoken", NOTITOKEN},
          {"notitype", std::to_string(NOTITYPE)},
          {"socialimg", ""},
      },
      [](const wire::Form&) {});
}

}  // namespace kelo
