// Habits: the habit screen.
#include "habits/habits.h"

#include "shell/app_shell.h"

namespace kelo {

Habits::Habits(AppShell& appShell) : app(appShell) {}

void Habits::HABITINI() {}

void Habits::HABITout() {}

void Habits::HABITresize() {}

}  // namespace kelo
