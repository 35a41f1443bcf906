// The roll's admin commands: import of the roll's CSV files, and export of the same files.
#pragma once

namespace school {

// admin import --db DB --from FOLDER [--dry-run]
int importRoll(int argc, char** argv);
// admin export --db DB --to FOLDER
int exportRoll(int argc, char** argv);

}  // namespace school
