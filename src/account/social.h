// Social: social sign-in and the registration message.
#pragma once

namespace kelo {

class AppShell;

class Social {
 public:
  explicit Social(AppShell& app);

  void AccountUpdate(int v);
  void LineLogin();
  void FacebookLogin();

 private:
  AppShell& app;
};

}  // namespace kelo
