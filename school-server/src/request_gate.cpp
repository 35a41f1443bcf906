// The request gate: one epoll loop over every connection, a pool of workers for whole requests.
#include "request_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "http_server.h"
#include "request_head.h"

namespace school {
namespace {

// A closing connection is read and discarded for this long, so that the client gets the
// final answer rather than a reset for the bytes it still had under way.
constexpr std::chrono::milliseconds kDrain{2'000};
constexpr std::chrono::milliseconds kLongestPoll{1'000};
constexpr size_t kReadChunk = 64 * 1024;
constexpr int kEventsAtOnce = 256;

const char* reasonOf(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Service Unavailable";
  }
}

// A 503 says when to come back: the slots free up within a request's time.
std::string plainResponse(int status) {
  const std::string body = reasonOf(status);
  return "HTTP/1.1 " + std::to_string(status) + " " + body + "\r\nContent-Type: text/plain\r\n" +
         (status == 503 ? "Retry-After: 1\r\n" : "") +
         "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The numeric address of the socket's peer; empty when it has none.
std::string peerAddressOf(int fd) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  char host[INET6_ADDRSTRLEN] = {};
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return "";
  if (addr.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, host, sizeof host);
  } else if (addr.ss_family == AF_INET6) {
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, host, sizeof host);
  }
  return host;
}

// One attempt to send a short text on a non-blocking socket.
void sendNow(int fd, const std::string& text) { (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

}  // namespace

struct RequestGate::Connection {
  enum class State { Reading, Working, Writing, Draining };
  int fd = -1;
  // The client address whose share this connection takes; empty for the trusted proxy's.
  std::string client;
  // For the proxy's connections: the client whose share the request under way takes.
  std::string relayedFor;
  State state = State::Reading;
  std::string in;  // received and not yet served
  std::optional<RequestHead> head;
  size_t need = 0;  // head and body bytes of the request under way, once its head is known
  size_t held = 0;  // bytes counted against the gate's budget
  std::string out;
  size_t sent = 0;
  bool closeAfter = false;
  bool peerDone = false;  // the client has sent all it will send
  uint32_t watched = 0;   // the events the poller reports for it; 0: not in the poller
  size_t served = 0;
  Clock::time_point deadline;
};

RequestGate::RequestGate(const HttpLimits& limits, BodyLimit bodyLimit, Serve serve, Refused refused)
    : limits_(limits),
      bodyLimit_(std::move(bodyLimit)),
      serve_(std::move(serve)),
      refused_(std::move(refused)),
      workers_(static_cast<size_t>(std::max(1, limits.threads))) {
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("no wake-up for the request gate");
  poller_ = ::epoll_create1(EPOLL_CLOEXEC);
  epoll_event wakeEvent{};
  wakeEvent.events = EPOLLIN;
  wakeEvent.data.ptr = nullptr;
  if (poller_ < 0 || ::epoll_ctl(poller_, EPOLL_CTL_ADD, wakeFd_, &wakeEvent) != 0) {
    throw std::runtime_error("no poller for the request gate");
  }
  thread_ = std::thread([this] { loop(); });
}

RequestGate::~RequestGate() {
  stop();
  ::close(poller_);
  ::close(wakeFd_);
}

void RequestGate::admit(int fd) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      admitted_.push_back(fd);
      fd = -1;
    }
  }
  if (fd >= 0) ::close(fd);
  wake();
}

void RequestGate::drain(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (stopping_ || draining_) return;
  drainDeadline_ = deadline;
  draining_ = true;
  lock.unlock();
  wake();
  lock.lock();
  drainedSignal_.wait(lock, [this] { return drained_; });
}

void RequestGate::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake();
  thread_.join();
  // Answers under way finish; their connections close with the rest.
  workers_.shutdown();
  for (const auto& c : open_) {
    if (c->fd >= 0) ::close(c->fd);
  }
  open_.clear();
  shares_.clear();
  openCount_ = 0;
  std::lock_guard lock(mutex_);
  for (int fd : admitted_) ::close(fd);
  admitted_.clear();
  answered_.clear();
}

void RequestGate::wake() {
  const uint64_t one = 1;
  (void)::write(wakeFd_, &one, sizeof one);
}

void RequestGate::loop() {
  std::vector<epoll_event> events(kEventsAtOnce);
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    Clock::time_point now = Clock::now();
    takeInbox(now);
    if (draining_) {
      closeIdle(now);
      std::erase_if(open_, [](const auto& c) { return c->fd < 0; });
      openCount_ = open_.size();
      if (open_.empty() || now >= drainDeadline_) {
        std::lock_guard lock(mutex_);
        drained_ = true;
        drainedSignal_.notify_all();
        return;
      }
    }
    Clock::time_point soonest = now + kLongestPoll;
    if (draining_) soonest = std::min(soonest, drainDeadline_);
    for (const auto& c : open_) {
      if (c->state != Connection::State::Working) soonest = std::min(soonest, c->deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count();
    const int ready =
        ::epoll_wait(poller_, events.data(), kEventsAtOnce, static_cast<int>(std::max<long long>(0, wait) + 1));

    now = Clock::now();
    for (int i = 0; i < ready; ++i) {
      auto* c = static_cast<Connection*>(events[static_cast<size_t>(i)].data.ptr);
      if (!c) {
        uint64_t wakes;
        (void)::read(wakeFd_, &wakes, sizeof wakes);
        continue;
      }
      // Closed earlier in this round, or handed to a worker.
      if (c->fd < 0 || c->state == Connection::State::Working) continue;
      if (c->state == Connection::State::Writing) {
        onWritable(*c, now);
      } else {
        onReadable(*c, now);
      }
      watch(*c);
    }
    for (const auto& c : open_) {
      if (c->fd >= 0 && c->state != Connection::State::Working && now >= c->deadline) {
        expire(*c, now);
        watch(*c);
      }
    }
    std::erase_if(open_, [](const auto& c) { return c->fd < 0; });
    openCount_ = open_.size();
  }
}

void RequestGate::closeIdle(Clock::time_point now) {
  const auto idle = [](const Connection& c) {
    return c.fd >= 0 && c.state == Connection::State::Reading && c.in.empty() && !c.head;
  };
  for (const auto& c : open_) {
    // An answered connection that is closing has nothing left to hear: what the client still
    // sent is read first, so that closing does not reset the answer under way to it.
    if (c->fd >= 0 && c->state == Connection::State::Draining) {
      onReadable(*c, now);
      if (c->fd >= 0) close(*c);
      continue;
    }
    if (!idle(*c)) continue;
    // A request may have arrived since the poller last looked: it is read and answered.
    onReadable(*c, now);
    if (idle(*c)) {
      close(*c);
    } else {
      watch(*c);
    }
  }
}

void RequestGate::watch(Connection& c) {
  if (c.fd < 0) return;
  uint32_t want = 0;
  if (c.state == Connection::State::Reading) {
    // Read no further than the request under way and the head of the next one.
    if (!c.peerDone && c.in.size() < (c.head ? c.need : 0) + kMaxHeadBytes) want = EPOLLIN;
  } else if (c.state == Connection::State::Writing) {
    want = EPOLLOUT;
  } else if (c.state == Connection::State::Draining) {
    want = EPOLLIN;
  }
  if (want == c.watched) return;
  // Out of the poller when it waits for nothing, so that a hang-up cannot wake the loop over
  // and over while a worker has the request.
  epoll_event e{};
  e.events = want;
  e.data.ptr = &c;
  const int op = want == 0 ? EPOLL_CTL_DEL : c.watched == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
  ::epoll_ctl(poller_, op, c.fd, &e);
  c.watched = want;
}

void RequestGate::takeInbox(Clock::time_point now) {
  std::vector<int> admitted;
  std::vector<Answered> answered;
  {
    std::lock_guard lock(mutex_);
    admitted.swap(admitted_);
    answered.swap(answered_);
    wakePending_ = false;
  }
  for (auto& a : answered) {
    answer(*a.connection, std::move(a.answer.bytes), a.sent, a.answer.close, now);
    watch(*a.connection);
  }
  for (int fd : admitted) {
    std::string client = peerAddressOf(fd);
    if (!limits_.trustedProxy.empty() && client == limits_.trustedProxy) client.clear();
    const bool full = open_.size() >= limits_.maxConnections;
    if (full || (!client.empty() && !takeShare(client))) {
      if (full) {
        std::fprintf(stderr, "refused a connection, %zu are open: HTTP 503\n", open_.size());
      } else {
        std::fprintf(stderr, "refused a connection, its client holds its share of %zu: HTTP 503\n",
                     limits_.maxConnectionsPerClient);
      }
      refused_("", 503);
      sendNow(fd, plainResponse(503));
      ::close(fd);
      continue;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);  // no program this process starts holds it
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->client = std::move(client);
    c->deadline = now + limits_.keepAliveIdle;
    watch(*c);
    open_.push_back(std::move(c));
  }
}

void RequestGate::onReadable(Connection& c, Clock::time_point now) {
  char buffer[kReadChunk];
  if (c.state == Connection::State::Draining) {
    for (;;) {
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n > 0) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      close(c);
      return;
    }
  }
  const size_t cap = (c.head ? c.need : 0) + kMaxHeadBytes;
  while (c.in.size() < cap && !c.peerDone) {
    const size_t asked = std::min(sizeof buffer, cap - c.in.size());
    const ssize_t n = ::recv(c.fd, buffer, asked, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0) {
      close(c);
      return;
    }
    // A client may close its side once its request is sent; that request is still answered.
    if (n == 0) {
      c.peerDone = true;
      break;
    }
    // The first byte of a request starts its deadline.
    if (c.in.empty() && !c.head) c.deadline = now + limits_.requestDeadline;
    c.in.append(buffer, static_cast<size_t>(n));
    // A short read took all there was; the poller reports what comes later.
    if (static_cast<size_t>(n) < asked) break;
  }
  advance(c, now);
  if (c.peerDone && c.fd >= 0 && c.state == Connection::State::Reading) close(c);
}

void RequestGate::advance(Connection& c, Clock::time_point now) {
  if (!c.head) {
    auto head = parseRequestHead(c.in);
    if (!head) return;
    if (head->refusal) {
      refuse(c, head->refusal, head->path, refusalLine(head->method, head->path, head->refusal), now);
      return;
    }
    if (head->bodyLength > bodyLimit_(head->path)) {
      refuse(c, 413, head->path, refusalLine(head->method, head->path, 413), now);
      return;
    }
    if (head->expectEnd > head->expectBegin) {
      // Answered here: the worker must not send its own "100 Continue" after the body.
      c.in.erase(head->expectBegin, head->expectEnd - head->expectBegin);
      head->headLength -= head->expectEnd - head->expectBegin;
      if (c.in.size() < head->headLength + head->bodyLength) sendNow(c.fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (c.client.empty() && !head->forwardedFor.empty()) {
      if (!takeShare(head->forwardedFor)) {
        refuse(c, 503, head->path, refusalLine(head->method, head->path, 503) + ", its client holds its share", now);
        return;
      }
      c.relayedFor = head->forwardedFor;
    }
    const size_t need = head->headLength + head->bodyLength;
    if (held_ + need > limits_.maxHeldBytes) {
      refuse(c, 503, head->path, refusalLine(head->method, head->path, 503), now);
      return;
    }
    c.need = need;
    c.held = need;
    held_ += need;
    c.head = std::move(head);
    c.deadline = now + limits_.requestDeadline + std::chrono::seconds(c.head->bodyLength / limits_.minBytesPerSecond);
  }
  if (c.in.size() >= c.need) dispatch(c);
}

void RequestGate::dispatch(Connection& c) {
  // Most requests come alone: their bytes are handed over rather than copied.
  std::string request;
  if (c.in.size() == c.need) {
    request = std::move(c.in);
    c.in.clear();
  } else {
    request = c.in.substr(0, c.need);
    c.in.erase(0, c.need);
  }
  c.state = Connection::State::Working;
  ++c.served;
  const bool last = c.served >= limits_.keepAliveRequests || draining_ || closeEveryAnswer_;
  Connection* connection = &c;
  const int fd = c.fd;
  workers_.enqueue([this, connection, fd, last, request = std::move(request)] {
    Answer a = serve_(request, fd, last);
    a.close = a.close || last;
    // Most answers fit the socket's buffer: sent at once, the client need not wait for the loop.
    size_t sent = 0;
    while (sent < a.bytes.size()) {
      const ssize_t n = ::send(fd, a.bytes.data() + sent, a.bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    bool needsWake = false;
    {
      std::lock_guard lock(mutex_);
      answered_.push_back(Answered{connection, std::move(a), sent});
      needsWake = !wakePending_;
      wakePending_ = true;
    }
    if (needsWake) wake();
  });
}

void RequestGate::answer(Connection& c, std::string bytes, size_t sent, bool close, Clock::time_point now) {
  giveShare(c.relayedFor);
  c.relayedFor.clear();
  held_ -= c.held;
  c.held = bytes.size();
  held_ += c.held;
  c.out = std::move(bytes);
  c.sent = sent;
  c.closeAfter = close || c.peerDone;
  c.head.reset();
  c.need = 0;
  c.state = Connection::State::Writing;
  c.deadline = now + limits_.requestDeadline + std::chrono::seconds(c.out.size() / limits_.minBytesPerSecond);
  onWritable(c, now);
}

void RequestGate::refuse(Connection& c, int status, const std::string& path, const std::string& logLine,
                         Clock::time_point now) {
  std::fprintf(stderr, "%s\n", logLine.c_str());
  refused_(path, status);
  c.in.clear();
  answer(c, plainResponse(status), 0, true, now);
}

void RequestGate::onWritable(Connection& c, Clock::time_point now) {
  while (c.sent < c.out.size()) {
    const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      close(c);
      return;
    }
    c.sent += static_cast<size_t>(n);
  }
  held_ -= c.held;
  c.held = 0;
  c.out.clear();
  if (c.closeAfter) {
    ::shutdown(c.fd, SHUT_WR);
    c.in.clear();
    c.state = Connection::State::Draining;
    c.deadline = now + kDrain;
    return;
  }
  c.state = Connection::State::Reading;
  c.deadline = now + (c.in.empty() ? limits_.keepAliveIdle : limits_.requestDeadline);
  // A request sent before this answer went out is already here.
  if (!c.in.empty()) advance(c, now);
}

void RequestGate::expire(Connection& c, Clock::time_point now) {
  const bool midRequest = c.state == Connection::State::Reading && (!c.in.empty() || c.head);
  if (!midRequest) {
    close(c);
    return;
  }
  refuse(c, 408, c.head ? c.head->path : "",
         c.head ? refusalLine(c.head->method, c.head->path, 408) : "refused a request not received in time: HTTP 408",
         now);
}

bool RequestGate::takeShare(const std::string& client) {
  size_t& held = shares_[client];
  if (held >= limits_.maxConnectionsPerClient) {
    if (held == 0) shares_.erase(client);
    return false;
  }
  ++held;
  return true;
}

void RequestGate::giveShare(const std::string& client) {
  if (client.empty()) return;
  const auto it = shares_.find(client);
  if (it != shares_.end() && --it->second == 0) shares_.erase(it);
}

void RequestGate::close(Connection& c) {
  giveShare(c.client);
  giveShare(c.relayedFor);
  c.client.clear();
  c.relayedFor.clear();
  held_ -= c.held;
  c.held = 0;
  // Out of the poller first: closing a descriptor that another process also holds (a child's
  // copy from fork) leaves it in the poller, which would then hand back this freed connection.
  if (c.watched) ::epoll_ctl(poller_, EPOLL_CTL_DEL, c.fd, nullptr);
  c.watched = 0;
  ::close(c.fd);
  c.fd = -1;
}

}  // namespace school
