// Every connection of the server waits here, on one thread, until a whole request has
// arrived within its deadline; only then does a worker take the request, and the worker's
// answer is written back from here too. So an idle, slow or stalled client holds one slot
// and its own bytes, never a worker: no connection can keep another from being answered.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "http_limits.h"
#include "worker_pool.h"

namespace school {

class RequestGate {
 public:
  struct Answer {
    std::string bytes;  // the whole HTTP response
    bool close = true;  // close the connection after it
  };
  // Runs on a worker: answers one whole request (head and body) that came on `fd`.
  using Serve = std::function<Answer(const std::string& request, int fd, bool lastOnConnection)>;
  // The largest body taken for a path.
  using BodyLimit = std::function<size_t(const std::string& path)>;

  // Told of every request the gate answers itself with a refusal (no worker sees it), with its
  // path when its head was read; runs on the gate's thread.
  using Refused = std::function<void(const std::string& path, int status)>;

  RequestGate(const HttpLimits& limits, BodyLimit bodyLimit, Serve serve, Refused refused);
  ~RequestGate();
  RequestGate(const RequestGate&) = delete;
  RequestGate& operator=(const RequestGate&) = delete;

  // Takes over a newly accepted connection (any thread).
  void admit(int fd);
  // Takes no new connection and closes idle ones; a request under way is still received and
  // answered (with "Connection: close"). Returns once every connection has closed, or at
  // `deadline`; stop() then closes the rest.
  void drain(std::chrono::steady_clock::time_point deadline);
  // From now on every answer closes its connection: the server is about to drain.
  void closeAfterEveryAnswer() { closeEveryAnswer_ = true; }
  // Closes every connection; answers under way are finished first.
  void stop();
  // Connections open now (any thread).
  size_t openConnections() const { return openCount_.load(std::memory_order_relaxed); }

 private:
  struct Connection;
  using Clock = std::chrono::steady_clock;

  void loop();
  void takeInbox(Clock::time_point now);
  void onReadable(Connection& c, Clock::time_point now);
  void advance(Connection& c, Clock::time_point now);
  void dispatch(Connection& c);
  // `sent` bytes of the answer have gone out already.
  void answer(Connection& c, std::string bytes, size_t sent, bool close, Clock::time_point now);
  void refuse(Connection& c, int status, const std::string& path, const std::string& logLine, Clock::time_point now);
  void onWritable(Connection& c, Clock::time_point now);
  void expire(Connection& c, Clock::time_point now);
  void close(Connection& c);
  // Counts one more slot against `client`'s share; false when it holds the whole share.
  bool takeShare(const std::string& client);
  void giveShare(const std::string& client);
  // Tells the poller what `c` waits for in its state.
  void watch(Connection& c);
  void wake();
  // While draining: closes the connections that wait for no request or have been answered.
  void closeIdle(Clock::time_point now);

  const HttpLimits limits_;
  BodyLimit bodyLimit_;
  Serve serve_;
  Refused refused_;
  int wakeFd_ = -1;  // eventfd
  int poller_ = -1;  // epoll: its work grows with the connections that are ready, not all
  size_t held_ = 0;  // gate thread only
  std::vector<std::unique_ptr<Connection>> open_;
  std::unordered_map<std::string, size_t> shares_;  // slots held per client address; gate thread only

  std::mutex mutex_;  // guards the two inboxes, wakePending_ and stopping_
  std::vector<int> admitted_;
  struct Answered {
    Connection* connection;
    Answer answer;
    size_t sent;
  };
  std::vector<Answered> answered_;
  // An answer's wake is written and the loop has not yet taken the answers: the next answer
  // needs no wake of its own.
  bool wakePending_ = false;
  bool stopping_ = false;
  std::atomic<bool> draining_{false};
  std::atomic<bool> closeEveryAnswer_{false};
  Clock::time_point drainDeadline_;
  bool drained_ = false;  // the loop has ended its drain
  std::condition_variable drainedSignal_;
  std::atomic<size_t> openCount_{0};

  WorkerPool workers_;
  std::thread thread_;
};

}  // namespace school
