// The school's settings command: its name, time zone and opening time, shown with its terms.
#pragma once

#include "command_line.h"

namespace school {

// admin school --db DB [--name-en TEXT --name-th TEXT] [--timezone ZONE] [--opening HH:MM]
int schoolSettings(const Options& o);

}  // namespace school
