// Runs a program to its end with its output caught, for the command-line tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace school::testing {

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// Runs argv (argv[0] the program's path, no shell) with its output in files under `dir`.
CommandResult runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir);

}  // namespace school::testing
