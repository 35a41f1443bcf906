// One run of the kelo-school-server program with chosen arguments and environment (no KELO_*
// variable of the test's own): its output and exit status. A `serve` that starts listening is
// stopped with SIGTERM once it has printed its address.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace school::testing {

struct ProgramRun {
  int exitStatus = -1;  // or 128 + the signal that ended it
  std::string out;
  std::string err;
  int port = 0;  // the port it listened on, when it did
};

ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                      const std::filesystem::path& errorLog);

}  // namespace school::testing
