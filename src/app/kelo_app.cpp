// KeloApp: the composition root.
#include "app/kelo_app.h"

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

struct KeloApp::Areas {
  Areas(platform::Platform& platform, ui::Stage& stage, BuildSettings build)
      : shell(platform, stage, std::move(build)) {}

  AppShell shell;

  // Account and device areas; each registers its operations when it is constructed.
  Social social{shell};
  Login login{shell, social};
  WelcomePages welcome{shell, shell.ops, shell.layout, shell.overlays, shell.stage, shell.tween, shell.firstscreen};
  Biometric biometric{shell, shell.ops, shell.overlays, shell.platform};
  PushRegistration push{shell, shell.ops, shell.link, shell.platform};
  AccountRemoval removal{shell, welcome, social};
  QrScanning scanner{shell};
  CameraCapture camera{shell, shell.ops, shell.overlays, shell.platform, shell.stage};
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

  // Runs after every area above: the operations no area owns yet become named no-ops.
  struct PendingOperations {
    explicit PendingOperations(AppShell& shell) { shell.registerPendingOperations(); }
  } pending{shell};
};

KeloApp::KeloApp(platform::Platform& platform, ui::Stage& stage, BuildSettings build)
    : areas_(std::make_unique<Areas>(platform, stage, std::move(build))),
      shell(areas_->shell),
      social(areas_->social),
      login(areas_->login),
      welcome(areas_->welcome),
      biometric(areas_->biometric),
      push(areas_->push),
      removal(areas_->removal),
      scanner(areas_->scanner),
      camera(areas_->camera),
      permissions(areas_->permissions),
      profile(areas_->profile),
      dashboard(areas_->dashboard),
      cards(areas_->cards),
      attendance(areas_->attendance),
      habits(areas_->habits),
      classroom(areas_->classroom),
      settings(areas_->settings) {}

KeloApp::~KeloApp() = default;

void KeloApp::start() {
  areas_->shell.start();
  areas_->welcome.startState();
  areas_->push.start();
  areas_->permissions.start();
}

}  // namespace kelo
