// KeloApp: the composition root. Owns AppShell and every screen and account area; what the
// runtime, the unit-test harness and the benchmarks build.
#pragma once

#include "account/biometric.h"
#include "account/login.h"
#include "account/push_registration.h"
#include "account/social.h"
#include "account/welcome.h"
#include "attendance/attendance.h"
#include "cards/cards.h"
#include "classroom/classroom.h"
#include "dashboard/dashboard.h"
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

  // Account and device areas.
  Social social;
  Login login;
  WelcomePages welcome;
  Biometric biometric;
  PushRegistration push;
  QrScanning scanner;
  DevicePermissions permissions;

  // Main screens, in the order in which they leave (ALLOUT).
  ProfileScreen profile;
  Dashboard dashboard;
  Cards cards;
  Attendance attendance;
  Habits habits;
  Classroom classroom;
  SettingsScreen settings;
};

}  // namespace kelo
