// Habits: the habit screen.
#include "habits/habits.h"

#include "shell/app_shell.h"
#include "shell/screen_panel.h"

namespace kelo {

Habits::Habits(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("habit"), "Habits", "พฤติกรรม");
  app.ops.add("HABITINI", [this] { HABITINI(); });
  app.ops.add("HABITout", [this] { HABITout(); });
  app.ops.add("HABITresize", [this] { HABITresize(); });
}

ui::Node& Habits::panel() const { return app.node("habit"); }

void Habits::HABITINI() {
  app.menu.SETM();
  screen_panel::enter(app, app.node("habit"));
}

void Habits::HABITout() { screen_panel::leave(app, app.node("habit")); }

void Habits::HABITresize() {
  if (app.nowM == 5) screen_panel::settle(app, app.node("habit"));
}

}  // namespace kelo
