// Habits: the habit screen.
#pragma once

#include "shell/screen.h"

namespace kelo {

class AppShell;

class Habits : public Screen {
 public:
  explicit Habits(AppShell& app);

  int code() const override { return 5; }
  ui::Node& panel() const override;
  void open() override { HABITINI(); }
  void leave() override { HABITout(); }
  void relay() override { HABITresize(); }

  void HABITINI();
  void HABITout();
  void HABITresize();

 private:
  AppShell& app;
};

}  // namespace kelo
