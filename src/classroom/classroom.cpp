// Classroom: the classroom register.
#include "classroom/classroom.h"

#include "shell/app_shell.h"
#include "shell/screen_panel.h"

namespace kelo {

Classroom::Classroom(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("classroom"), "Classroom", "ห้องเรียน");
  app.ops.add("CRINI", [this] { CRINI(); });
  app.ops.add("CRout", [this] { CRout(); });
  app.ops.add("CRresize", [this] { CRresize(); });
}

ui::Node& Classroom::panel() const { return app.node("classroom"); }

void Classroom::CRINI() {
  app.menu.SETM();
  screen_panel::enter(app, app.node("classroom"));
}

void Classroom::CRout() { screen_panel::leave(app, app.node("classroom")); }

void Classroom::CRresize() {
  if (app.nowM == 7) screen_panel::settle(app, app.node("classroom"));
}

}  // namespace kelo
