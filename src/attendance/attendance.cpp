// Attendance: the attendance screen.
#include "attendance/attendance.h"

#include "shell/app_shell.h"
#include "shell/screen_panel.h"

namespace kelo {

Attendance::Attendance(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("time"), "Attendance", "เวลาเข้าเรียน");
  app.ops.add("TIMEINI", [this] { TIMEINI(); });
  app.ops.add("TIMEout", [this] { TIMEout(); });
  app.ops.add("TIMEresize", [this] { TIMEresize(); });
}

ui::Node& Attendance::panel() const { return app.node("time"); }

void Attendance::TIMEINI() {
  app.menu.SETM();
  screen_panel::enter(app, app.node("time"));
}

void Attendance::TIMEout() { screen_panel::leave(app, app.node("time")); }

void Attendance::TIMEresize() {
  if (app.nowM == 4) screen_panel::settle(app, app.node("time"));
}

}  // namespace kelo
