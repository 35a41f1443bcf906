// The admin commands by name.
#include "admin.h"

#include <cstdio>
#include <exception>
#include <string>

#include "admin_roll.h"
#include "admin_school.h"

namespace school {

// Picks an admin command by its name and hands it the arguments that follow. The command's result
// becomes the exit code; an exception is reported on stderr and gives 1, and an unknown or absent
// name gives 2.
int runAdmin(int argc, char** argv) {
  const std::string command = argc > 0 ? argv[0] : "";
  try {
    if (command == "import") return importRoll(argc - 1, argv + 1);
    if (command == "export") return exportRoll(argc - 1, argv + 1);
    if (command == "school") return schoolSettings(argc - 1, argv + 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelo-school-server admin %s: %s\n", command.c_str(), e.what());
    return 1;
  }
  std::fprintf(stderr, "unknown admin command \"%s\" (import, export, school; each takes --help)\n", command.c_str());
  return 2;
}

}  // namespace school
