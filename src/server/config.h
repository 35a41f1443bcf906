// Config: the configuration fetch and the routing at start-up.
#pragma once

#include "wire/form.h"

namespace kelo {

class AppShell;

class Config {
 public:
  explicit Config(AppShell& app);

  void checkconfig();
  void configonline();
  void configcomplete(const wire::Form& reply);
  void configchecknet();
  void configoffline();
  void CheckFirstScreen();
  void CLEARfs();
  void RECONFIG();
  void reconfigcomplete(const wire::Form& reply);
  void UPDATEMENU();
  void updatemenudo(const wire::Form& reply);

 private:
  AppShell& app;
};

}  // namespace kelo
