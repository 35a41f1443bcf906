// The thread that waits for the shutdown signals.
#include "shutdown_signals.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "service_notify.h"

namespace school {
namespace {

sigset_t shutdownSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// How often the waiting thread looks whether it is still wanted.
constexpr timespec kLook{0, 200'000'000};

}  // namespace

void blockShutdownSignals() {
  const sigset_t signals = shutdownSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

ShutdownSignals::ShutdownSignals(HttpServer& server, std::chrono::milliseconds drainWithin) {
  thread_ = std::thread([this, &server, drainWithin] {
    const sigset_t signals = shutdownSignals();
    while (!done_) {
      const int signal = sigtimedwait(&signals, nullptr, &kLook);
      if (signal < 0) continue;
      std::fprintf(stderr, "%s: stopping\n", signal == SIGTERM ? "SIGTERM" : "SIGINT");
      notifyServiceManager("STOPPING=1");
      // A signal that came during the start waits for the listener, which alone can be stopped.
      while (!server.running() && !done_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      server.drain(drainWithin);
      return;
    }
  });
}

ShutdownSignals::~ShutdownSignals() {
  done_ = true;
  thread_.join();
}

}  // namespace school
