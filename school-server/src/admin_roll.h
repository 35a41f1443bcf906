// The roll's admin commands: import of the roll's CSV files, and export of the same files.
#pragma once

#include "command_line.h"

namespace school {

// admin import --db DB --from FOLDER [--dry-run]
int importRoll(const Options& o);
// admin export --db DB --to FOLDER
int exportRoll(const Options& o);

}  // namespace school
