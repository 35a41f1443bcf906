// A program run with fork and exec, its stdout and stderr written to files and read back.
#include "command_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace school::testing {
namespace {

// Forks a child that points its stdout and stderr at two files under `dir` and executes the
// program; the parent waits for it to end, then reads both files back.
std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  const std::filesystem::path out = dir / "command.out", err = dir / "command.err";
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which outlive the child's use of them.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (o < 0 || e < 0) _exit(126);
    dup2(o, 1);
    dup2(e, 2);
    execv(args[0], args.data());
    // Reached when execv fails; without it the child would run on as a second copy of the test
    // program.
    _exit(127);
  }
  CommandResult result;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = contents(out);
  result.err = contents(err);
  return result;
}

}  // namespace school::testing
