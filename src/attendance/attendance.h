// Attendance: the attendance screen.
#pragma once

#include "shell/screen.h"

namespace kelo {

class AppShell;

class Attendance : public Screen {
 public:
  explicit Attendance(AppShell& app);

  int code() const override { return 4; }
  ui::Node& panel() const override;
  void open() override { TIMEINI(); }
  void leave() override { TIMEout(); }
  void relay() override { TIMEresize(); }

  void TIMEINI();
  void TIMEout();
  void TIMEresize();

 private:
  AppShell& app;
};

}  // namespace kelo
