// Layout: scaling by MUL and the placing of the chrome on every resize.
#pragma once

#include "platform/display/node.h"

namespace kelo {

class AppShell;

class Layout {
 public:
  explicit Layout(AppShell& app);

  void SCALE(ui::Node& obj, float per);
  void resize();
  void ResizeHandler();
  void orientationChanging(int orientation);

 private:
  AppShell& app;
};

}  // namespace kelo
