// PushRegistration: push notification registration and the token message.
#include "account/push_registration.h"

#include "shell/app_shell.h"

namespace kelo {

PushRegistration::PushRegistration(AppShell& appShell) : app(appShell) {}

void PushRegistration::SAVENOTI() {}

}  // namespace kelo
