// KeloApp: the composition root. Owns AppShell and every screen and account area; what the
// runtime, the unit-test harness and the benchmarks build.
#pragma once

#include "account/biometric.h"
#include "account/login.h"
#include "account/push_registration.h"
#include "account/removal.h"
#include "account/social.h"
#include "account/welcome.h"
#include "attendance/attendance.h"
#include "cards/cards.h"
#include "classroom/classroom.h"
#include "dashboard/dashboard.h"
#include "device/camera_capture.h"
#include "device/permissions.h"
#include "device/scanner.h"
#include "habits/habits.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "shell/app_shell.h"

namespace kelo {

class KeloApp {
 public:
  KeloApp(platform::Platform& platform, ui::Stage& stage, BuildSettings build = {});
  KeloApp(const KeloApp&) = delete;
  KeloApp& operator=(const KeloApp&) = delete;

  // The start-up sequence: the shell's, then the areas' own first steps.
  void start();

  AppShell shell;

  // Account and device areas; each registers its operations when it is constructed.
  Social social{shell};
  Login login{shell, social};
  WelcomePages welcome{shell};
  Biometric biometric{shell};
  PushRegistration push{shell};
  AccountRemoval removal{shell, welcome, social};
  QrScanning scanner{shell};
  CameraCapture camera{shell};
  DevicePermissions permissions{shell};

  // Main screens, in the order in which they leave (ALLOUT); each adds itself to the screen
  // table. A new screen is one line here (and its include).
  ProfileScreen profile{shell};
  Dashboard dashboard{shell};
  Cards cards{shell};
  Attendance attendance{shell};
  Habits habits{shell};
  Classroom classroom{shell};
  SettingsScreen settings{shell};

 private:
  // Runs after every area above: the operations no area owns yet become named no-ops.
  struct PendingOperations {
    explicit PendingOperations(AppShell& shell) { shell.registerPendingOperations(); }
  } pending_{shell};
};

}  // namespace kelo
