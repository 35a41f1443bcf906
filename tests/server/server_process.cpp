// Starting and stopping a server process.
#include "server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace school::testing {

ServerProcess::ServerProcess(const std::string& bin, const std::vector<std::string>& args,
                             const std::filesystem::path& errorLog,
                             const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<std::string> argv = {bin, "serve", "--port", "0"};
  argv.insert(argv.end(), args.begin(), args.end());
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFd[1], 1);
    const int err = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err >= 0) dup2(err, 2);
    close(pipeFd[0]);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(bin.c_str(), raw.data());
    _exit(127);
  }
  close(pipeFd[1]);
  FILE* out = fdopen(pipeFd[0], "r");
  char line[256] = {};
  if (out && fgets(line, sizeof line, out)) {
    std::cmatch m;
    if (std::regex_search(line, m, std::regex(R"(http://127\.0\.0\.1:(\d+)/)"))) port_ = std::stoi(m[1]);
  }
  if (out) fclose(out);
}

int ServerProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ServerProcess::~ServerProcess() { stop(); }

}  // namespace school::testing
