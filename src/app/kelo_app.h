// KeloApp: the composition root. Owns AppShell and every screen and account area; what the
// runtime, the unit-test harness and the benchmarks build. The areas live in its private
// part, so a change to an area's header rebuilds that area and this root only.
#pragma once

#include <memory>

#include "shell/build_settings.h"

namespace platform {
struct Platform;
}
namespace ui {
class Stage;
}

namespace kelo {

class AppShell;
class AccountRemoval;
class Attendance;
class Biometric;
class CameraCapture;
class Cards;
class Classroom;
class Dashboard;
class DevicePermissions;
class Habits;
class Login;
class ProfileScreen;
class PushRegistration;
class QrScanning;
class SettingsScreen;
class Social;
class WelcomePages;

class KeloApp {
 public:
  KeloApp(platform::Platform& platform, ui::Stage& stage, BuildSettings build = {});
  ~KeloApp();
  KeloApp(const KeloApp&) = delete;
  KeloApp& operator=(const KeloApp&) = delete;

  // The start-up sequence: the shell's, then the areas' own first steps.
  void start();

 private:
  struct Areas;
  std::unique_ptr<Areas> areas_;

 public:
  AppShell& shell;

  // The areas by name, for the runtime, the tests and the benchmarks.
  Social& social;
  Login& login;
  WelcomePages& welcome;
  Biometric& biometric;
  PushRegistration& push;
  AccountRemoval& removal;
  QrScanning& scanner;
  CameraCapture& camera;
  DevicePermissions& permissions;
  ProfileScreen& profile;
  Dashboard& dashboard;
  Cards& cards;
  Attendance& attendance;
  Habits& habits;
  Classroom& classroom;
  SettingsScreen& settings;
};

}  // namespace kelo
