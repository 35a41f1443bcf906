// KeloApp: the composition root.
#include "app/kelo_app.h"

namespace kelo {

KeloApp::KeloApp(platform::Platform& platform, ui::Stage& stage, BuildSettings build)
    : shell(platform, stage, std::move(build)) {}

void KeloApp::start() {
  // The shell starts first because the areas' steps below work on its state and services.
  shell.start();
  welcome.startState();
  push.start();
  permissions.start();
}

}  // namespace kelo
