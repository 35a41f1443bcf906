// AccountRemoval: removing the account from this device and from the server, which wipes
// the app's folder and the user state and returns to the welcome pages.
#pragma once

#include "platform/timers.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class Social;
class WelcomePages;

class AccountRemoval {
 public:
  AccountRemoval(AppShell& app, WelcomePages& welcome, Social& social);
  ~AccountRemoval();

  // Runs from the removal sheet's function list.
  void REMOVEACCOUNT();
  // The mode 2003 reply (its content is not read), or its time-out.
  void removecomplete(const wire::Form& reply);

  // Without a reply the welcome pages come back after NETOUT seconds all the same, with the
  // no-network alert: the device's data is already gone and nothing else would lead anywhere.
  platform::TimerId removeIntv = 0;

 private:
  void showFirstScreen();

  AppShell& app;
  WelcomePages& welcome;
  Social& social;
  bool waiting_ = false;
};

}  // namespace kelo
