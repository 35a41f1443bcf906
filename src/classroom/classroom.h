// Classroom: the classroom register.
#pragma once

#include "shell/screen.h"

namespace kelo {

class AppShell;

class Classroom : public Screen {
 public:
  explicit Classroom(AppShell& app);

  int code() const override { return 7; }
  ui::Node& panel() const override;
  void open() override { CRINI(); }
  void leave() override { CRout(); }
  void relay() override { CRresize(); }

  void CRINI();
  void CRout();
  void CRresize();

 private:
  AppShell& app;
};

}  // namespace kelo
