// Layout: scaling by MUL and the placing of the chrome on every resize.
#include "shell/layout.h"

#include "shell/app_shell.h"

namespace kelo {

Layout::Layout(AppShell& appShell) : app(appShell) {}

void Layout::SCALE(ui::Node&, float) {}

void Layout::resize() {}

void Layout::ResizeHandler() {}

void Layout::orientationChanging(int) {}

}  // namespace kelo
