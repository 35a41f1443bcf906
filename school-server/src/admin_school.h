// The school's settings command: its name and time zone, shown with its terms.
#pragma once

namespace school {

// admin school --db DB [--name-en TEXT --name-th TEXT] [--timezone ZONE]
int schoolSettings(int argc, char** argv);

}  // namespace school
