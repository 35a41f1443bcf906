// A kelo-school-server process: started with `serve` on a free loopback port, stopped with
// SIGTERM by stop() or when destroyed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace school::testing {

class ServerProcess {
 public:
  // Runs `bin serve --port 0 ARGS...` with its stderr in `errorLog` and the environment
  // variables `env` set; returns once it has printed its address (port() is 0 when it never did).
  ServerProcess(const std::string& bin, const std::vector<std::string>& args, const std::filesystem::path& errorLog,
                const std::vector<std::pair<std::string, std::string>>& env = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Sends SIGTERM and waits for the exit: the exit status, or 128 + the signal that ended it.
  int stop();

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace school::testing
