// Attendance: the attendance screen.
#include "attendance/attendance.h"

#include "shell/app_shell.h"

namespace kelo {

Attendance::Attendance(AppShell& appShell) : app(appShell) {}

void Attendance::TIMEINI() {}

void Attendance::TIMEout() {}

void Attendance::TIMEresize() {}

}  // namespace kelo
