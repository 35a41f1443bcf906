// Classroom: the classroom register.
#include "classroom/classroom.h"

#include "shell/app_shell.h"

namespace kelo {

Classroom::Classroom(AppShell& appShell) : app(appShell) {}

void Classroom::CRINI() {}

void Classroom::CRout() {}

void Classroom::CRresize() {}

}  // namespace kelo
