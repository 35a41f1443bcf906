// Attendance: the attendance screen.
#pragma once

namespace kelo {

class AppShell;

class Attendance {
 public:
  explicit Attendance(AppShell& app);

  void TIMEINI();
  void TIMEout();
  void TIMEresize();

 private:
  AppShell& app;
};

}  // namespace kelo
