// Running the program once.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

extern char** environ;

namespace school::testing {

// Standard output comes back through a pipe read to its end, while standard error goes to a file,
// so a full second pipe cannot block the child. If the pipe cannot be made, the default result
// with exit status -1 is returned.
ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env,
                      const std::filesystem::path& errorLog) {
  ProgramRun run;
  std::vector<std::string> argv = {KELO_SCHOOL_SERVER_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], 1);
    const int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err >= 0) dup2(err, 2);
    close(pipeFd[0]);
    std::vector<std::string> own;
    // The names are collected first because unsetenv changes the array being walked.
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "KELO_", 5) == 0) own.emplace_back(*e, std::strchr(*e, '=') - *e);
    }
    for (const auto& name : own) unsetenv(name.c_str());
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(argv[0].c_str(), raw.data());
    // Reached only when execv fails; _exit avoids flushing stdio buffers copied from the parent.
    _exit(127);
  }
  // While the parent held a write end, fgets would never see the end of output.
  close(pipeFd[1]);
  FILE* out = fdopen(pipeFd[0], "r");
  char line[1024];
  while (out && std::fgets(line, sizeof line, out)) {
    run.out += line;
    std::cmatch m;
    // The port check makes the signal go out once; reading continues to collect shutdown output.
    if (!run.port && std::regex_search(line, m, std::regex(R"(listening on http://[^:]+:(\d+)/)"))) {
      run.port = std::stoi(m[1]);
      kill(pid, SIGTERM);
    }
  }
  if (out) std::fclose(out);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by SIGKILL, signal 9, gives 137.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(errorLog);
  std::stringstream text;
  text << in.rdbuf();
  run.err = text.str();
  return run;
}

}  // namespace school::testing
