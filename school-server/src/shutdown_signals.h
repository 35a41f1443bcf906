// SIGTERM and SIGINT, taken by one thread of their own: the first drains the server, so that
// the requests under way are answered before it exits.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "http_server.h"

namespace school {

// Blocks the shutdown signals in this thread and so in every thread started after it: call it
// before the first thread starts, so that no other thread takes them.
void blockShutdownSignals();

class ShutdownSignals {
 public:
  ShutdownSignals(HttpServer& server, std::chrono::milliseconds drainWithin);
  ~ShutdownSignals();
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace school
