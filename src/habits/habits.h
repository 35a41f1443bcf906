// Habits: the habit screen.
#pragma once

namespace kelo {

class AppShell;

class Habits {
 public:
  explicit Habits(AppShell& app);

  void HABITINI();
  void HABITout();
  void HABITresize();

 private:
  AppShell& app;
};

}  // namespace kelo
