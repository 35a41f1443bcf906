// KeloApp: the composition root.
#include "app/kelo_app.h"

namespace kelo {

KeloApp::KeloApp(platform::Platform& platform, ui::Stage& stage, BuildSettings build)
    : shell(platform, stage, std::move(build)),
      social(shell),
      login(shell, social),
      welcome(shell),
      biometric(shell),
      push(shell),
      scanner(shell),
      permissions(shell),
      profile(shell),
      dashboard(shell),
      cards(shell),
      attendance(shell),
      habits(shell),
      classroom(shell),
      settings(shell) {
  shell.registerPendingOperations();
}

void KeloApp::start() {
  shell.start();
  welcome.startState();
  push.start();
  permissions.start();
}

}  // namespace kelo
