// Biometric: confirmation by the device's biometrics before sensitive steps.
#include "account/biometric.h"

#include "shell/app_shell.h"

namespace kelo {

Biometric::Biometric(AppShell& appShell) : app(appShell) {}

}  // namespace kelo
