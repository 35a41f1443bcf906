// Cards: the card screen.
#pragma once

#include <string>

#include "shell/screen.h"

namespace kelo {

class AppShell;

class Cards : public Screen {
 public:
  explicit Cards(AppShell& app);

  int code() const override { return 2; }
  ui::Node& panel() const override;
  void open() override { CARDINI(); }
  void leave() override { CARDout(); }
  void relay() override { CARDresize(); }

  void CARDINI();
  void CARDout();
  void CARDresize();

  std::string nowsecard = "-1";

 private:
  AppShell& app;
};

}  // namespace kelo
