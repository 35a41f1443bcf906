// Classroom: the classroom register.
#pragma once

namespace kelo {

class AppShell;

class Classroom {
 public:
  explicit Classroom(AppShell& app);

  void CRINI();
  void CRout();
  void CRresize();

 private:
  AppShell& app;
};

}  // namespace kelo
