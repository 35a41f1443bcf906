// Dashboard: the home screen of tiles and the card carousel.
#pragma once

namespace kelo {

class AppShell;

class Dashboard {
 public:
  explicit Dashboard(AppShell& app);

  void DASHINI();
  void DASHout();
  void DASHresize();

 private:
  AppShell& app;
};

}  // namespace kelo
