// Cards: the card screen.
#pragma once

#include <string>

namespace kelo {

class AppShell;

class Cards {
 public:
  explicit Cards(AppShell& app);

  void CARDINI();
  void CARDout();
  void CARDresize();

  std::string nowsecard = "-1";

 private:
  AppShell& app;
};

}  // namespace kelo
