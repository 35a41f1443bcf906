// Welcome: the first screen, the welcome pages and the sign-in button list.
#pragma once

namespace kelo {

class AppShell;

class WelcomePages {
 public:
  explicit WelcomePages(AppShell& app);

  void Welcome();
  void showAlternativePanel();

  int Welcomese = -1;
  int FirstSc = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
