// Connections: idle, slow and stalled clients never keep another one waiting; deadlines cut
// them off; request framing the server cannot trust is refused.
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "server_fixture.h"

namespace school::testing {
namespace {

using namespace std::chrono_literals;

// Tests the server's connection handling with raw sockets, since an ordinary HTTP client would not
// send half a head or contradictory lengths. The health request serves as the probe: its answer is
// complete once the blank line and the body "ok" have arrived. Tests that need short deadlines or
// a low connection limit start a second server over the same service; the others use the fixture's
// own server and port.
constexpr const char* kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class ConnectionsTest : public SchoolServerTest {
 protected:
  // Serves the same school with `limits` on a port of its own while `body` runs.
  void withServer(const HttpLimits& limits, const std::function<void(int port)>& body) {
    // The server shares the fixture's service, and so its school, but has its own limits and a
    // port picked by the kernel.
    HttpServer server(*service_, limits);
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.run(); });
    // Runs on the calling thread. A failed ASSERT inside the body returns from the body only, so
    // the server is still stopped and its thread joined before both go out of scope.
    body(port);
    server.stop();
    thread.join();
  }
};

// The queue length of the TCP socket listening on 127.0.0.1:`port`, as the kernel reports
// it to socket diagnostics (what `ss -lt` shows as Send-Q).
std::optional<unsigned> listenQueueOf(int port) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  // The kernel reads header and request as one message, so they lie together in one struct; the
  // empty braces zero the fields that are not set below.
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  // A dump request returns one message for each matching socket, spread over as many reads as
  // needed and ended by NLMSG_DONE.
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_INET;
  ask.request.sdiag_protocol = IPPROTO_TCP;
  // The field is a bit mask with one bit per TCP state, so bit 10 alone leaves out all sockets
  // that are not listening.
  ask.request.idiag_states = 1u << 10;  // TCP_LISTEN
  std::optional<unsigned> queue;
  if (::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
    // Aligned because the message headers are read in place.
    alignas(nlmsghdr) char buffer[16384];
    for (bool more = true; more;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      int left = static_cast<int>(n);
      for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
          // The break leaves only the inner loop; this flag ends the reading as well.
          more = false;
          break;
        }
        const auto* m = reinterpret_cast<const inet_diag_msg*>(NLMSG_DATA(h));
        // The port arrives in network byte order. For a listening socket the write queue field
        // holds the backlog limit, not bytes waiting to be sent.
        if (ntohs(m->id.idiag_sport) == port) queue = m->idiag_wqueue;
      }
    }
  }
  ::close(fd);
  return queue;
}

// A burst of phones connecting at once waits in the kernel's queue for the accepting thread
// rather than having its handshakes dropped.
TEST_F(ConnectionsTest, TheListeningSocketQueuesABurstOfConnections) {
  const std::optional<unsigned> queue = listenQueueOf(port_);
  ASSERT_TRUE(queue.has_value());
  // Linux caps a backlog at the system's somaxconn setting, so the result depends on that as well
  // as on what the server asks for.
  EXPECT_GE(*queue, 128u);
}

TEST_F(ConnectionsTest, IdleAndSlowConnectionsNeverKeepAnotherClientWaiting) {
  constexpr int kEach = 64;
  std::vector<std::unique_ptr<RawConnection>> idle, slow;
  for (int i = 0; i < kEach; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(idle.back()->send(kHealth));
    ASSERT_TRUE(idle.back()->receiveUntil("\r\n\r\nok"));
    // Drops the first answer, so that the wait near the end of the test can only be met by a
    // second one.
    idle.back()->clear();
    slow.push_back(std::make_unique<RawConnection>(port_));
    // There is no blank line, so the server has to keep waiting for the rest of the head.
    ASSERT_TRUE(slow.back()->send("POST /App_Core.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  }
  // The slow ones send a header line every 100 ms and never end their head.
  struct Dribbler {
    std::atomic<bool> on{true};
    std::thread thread;
    // Stops the thread also when an ASSERT leaves the test early; destroying a std::thread that is
    // still joinable would end the program. The object is declared after the connections and so
    // destroyed before them, while the thread may still be using them.
    ~Dribbler() {
      on = false;
      thread.join();
    }
  } dribbler;
  dribbler.thread = std::thread([&] {
    for (int line = 0; dribbler.on; ++line) {
      for (auto& s : slow) s->send("X-Line-" + std::to_string(line) + ": 1\r\n");
      std::this_thread::sleep_for(100ms);
    }
  });

  httplib::Client normal("127.0.0.1", port_);
  auto slowest = std::chrono::steady_clock::duration::zero();
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto res = normal.Post("/App_Core.php", "mode=1&uid=DEMO-PARENT-01&lang=0", "application/x-www-form-urlencoded");
    slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  // A ceiling far above a normal answer's time, far below an idle connection's keep-alive.
  EXPECT_LT(slowest, 1s);

  // Every idle connection was kept, and answers again.
  for (auto& c : idle) {
    ASSERT_TRUE(c->send(kHealth));
    EXPECT_TRUE(c->receiveUntil("\r\n\r\nok"));
  }
  // The slow ones were still open all along.
  for (auto& s : slow) EXPECT_FALSE(s->closedWithin(0ms));
}

TEST_F(ConnectionsTest, DeadlinesCutOffADribblingHeadAndAnIdleConnection) {
  HttpLimits limits;
  limits.requestDeadline = 300ms;
  limits.keepAliveIdle = 300ms;
  withServer(limits, [](int port) {
    RawConnection dribbling(port);
    dribbling.send("POST /App_Core.php HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    // Each line comes well within any per-read time-out; the whole head never does.
    bool closed = false;
    // With up to 50 ms a round, 400 rounds give the server about 20 s before the test gives up,
    // against a deadline of 300 ms.
    for (int line = 0; line < 400 && !closed; ++line) {
      dribbling.send("X-Line-" + std::to_string(line) + ": 1\r\n");
      closed = dribbling.closedWithin(50ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(dribbling.statuses(), std::vector<int>{408});

    RawConnection idle(port);
    ASSERT_TRUE(idle.send(kHealth));
    ASSERT_TRUE(idle.receiveUntil("\r\n\r\nok"));
    // The connection had a complete answer, so here it is the idle limit and not the request
    // deadline that closes it.
    EXPECT_TRUE(idle.receiveUntilClosed());
  });
}

// A socket that another process also holds (a forked child's copy) leaves the poller when the
// server closes it, so what comes on it later never reaches the freed connection (the
// sanitizer build catches the use after free this once was).
TEST_F(ConnectionsTest, AClosedConnectionWhoseSocketAChildStillHoldsStaysQuiet) {
  for (int round = 0; round < 10; ++round) {
    RawConnection c(port_);
    ASSERT_TRUE(c.send(kHealth));
    ASSERT_TRUE(c.receiveUntil("\r\n\r\nok"));
    // The server holds the connection now; the child holds a copy of every descriptor.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char byte;
      (void)::read(go[0], &byte, 1);
      _exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(c.send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    ASSERT_TRUE(c.receiveUntilClosed());
    // Bytes and a hang-up on the socket the server has closed and the child still holds.
    c.send("GET /health HTTP/1.1\r\n\r\n");
    c.endSending();
    RawConnection other(port_);
    ASSERT_TRUE(other.send(kHealth));
    EXPECT_TRUE(other.receiveUntil("\r\n\r\nok"));
    ::close(go[0]);
    ::close(go[1]);
    ::waitpid(child, nullptr, 0);
  }
}

TEST_F(ConnectionsTest, TooManyConnectionsAreTurnedAwayAndTheOthersStillAnswered) {
  HttpLimits limits;
  limits.maxConnections = 4;
  withServer(limits, [](int port) {
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < 4; ++i) {
      open.push_back(std::make_unique<RawConnection>(port));
      ASSERT_TRUE(open.back()->send(kHealth));
      ASSERT_TRUE(open.back()->receiveUntil("\r\n\r\nok"));
    }
    // The fifth connection sends nothing: the 503 has to come from connecting alone.
    RawConnection extra(port);
    EXPECT_TRUE(extra.receiveUntilClosed());
    EXPECT_EQ(extra.statuses(), std::vector<int>{503});
    open.front()->clear();
    ASSERT_TRUE(open.front()->send(kHealth));
    EXPECT_TRUE(open.front()->receiveUntil("\r\n\r\nok"));
  });
}

// One client holding hundreds of idle sockets gets its share of the slots; the rest of its
// sockets are refused with a time to retry, and every other client is still served.
TEST_F(ConnectionsTest, OneClientHoldingManySocketsLeavesOthersTheirSlots) {
  HttpLimits limits;
  limits.keepAliveIdle = 120s;  // the hog's accepted sockets stay open all through the test
  withServer(limits, [&](int port) {
    std::vector<std::unique_ptr<RawConnection>> hog;
    for (int i = 0; i < 600; ++i) hog.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
    for (size_t i = limits.maxConnectionsPerClient; i < hog.size(); ++i) {
      ASSERT_TRUE(hog[i]->receiveUntilClosed()) << i;
      EXPECT_EQ(hog[i]->statuses(), std::vector<int>{503}) << i;
      EXPECT_NE(hog[i]->received().find("\r\nRetry-After: 1\r\n"), std::string::npos) << i;
    }
    int refused = 0;
    for (int i = 0; i < 50; ++i) {
      RawConnection normal(port);
      ASSERT_TRUE(normal.send(kHealth));
      normal.receiveUntil("\r\n\r\n");
      if (normal.statuses() != std::vector<int>{200}) ++refused;
    }
    EXPECT_EQ(refused, 0);
  });
}

// Behind the trusted proxy each client its X-Forwarded-For names has its own share of requests
// under way; another peer's X-Forwarded-For is not believed.
TEST_F(ConnectionsTest, OnlyTheTrustedProxyNamesTheClientWhoseShareARequestTakes) {
  HttpLimits limits;
  limits.maxConnectionsPerClient = 2;
  limits.trustedProxy = "127.0.0.1";
  const auto relayed = [](const std::string& forwardedFor, const std::string& body) {
    return "POST /health HTTP/1.1\r\nHost: school\r\nX-Forwarded-For: " + forwardedFor +
           "\r\nContent-Length: 4\r\n\r\n" + body;
  };
  withServer(limits, [&](int port) {
    // Two requests of one phone under way through the proxy, their bodies not yet complete.
    RawConnection first(port), second(port);
    ASSERT_TRUE(first.send(relayed("203.0.113.9, 198.51.100.7", "ok")));
    ASSERT_TRUE(second.send(relayed("198.51.100.7", "ok")));
    // Another phone is served.
    RawConnection other(port);
    ASSERT_TRUE(other.send(relayed("198.51.100.8", "ok=1")));
    ASSERT_TRUE(other.receiveUntil("\r\n\r\nok=1"));
    // Once the gate has read the two heads, a third request of that phone is refused; until then
    // (a busy machine) it may still pass, and is answered and let go.
    std::unique_ptr<RawConnection> third;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      third = std::make_unique<RawConnection>(port);
      ASSERT_TRUE(third->send(relayed("198.51.100.7", "ok=1")));
      ASSERT_TRUE(third->receiveUntil("\r\n\r\n"));
    } while (third->statuses() != std::vector<int>{503} && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(third->statuses(), std::vector<int>{503});
    ASSERT_TRUE(third->receiveUntilClosed());
    EXPECT_NE(third->received().find("\r\nRetry-After: 1\r\n"), std::string::npos);
    // An answered request gives its share back (just after its answer is out).
    ASSERT_TRUE(first.send("=1"));
    ASSERT_TRUE(first.receiveUntil("\r\n\r\nok=1"));
    std::unique_ptr<RawConnection> again;
    do {
      again = std::make_unique<RawConnection>(port);
      ASSERT_TRUE(again->send(relayed("198.51.100.7", "ok=1")));
      ASSERT_TRUE(again->receiveUntil("\r\n\r\n"));
    } while (again->statuses() != std::vector<int>{200} && std::chrono::steady_clock::now() < until);
    EXPECT_TRUE(again->receiveUntil("\r\n\r\nok=1"));

    // A peer that is not the proxy is counted by its own address, whatever it forwards.
    RawConnection a(port, "127.0.0.2"), b(port, "127.0.0.2");
    ASSERT_TRUE(a.send(relayed("192.0.2.1", "ok")));
    ASSERT_TRUE(b.send(relayed("192.0.2.2", "ok")));
    RawConnection c(port, "127.0.0.2");
    c.send(relayed("192.0.2.3", "ok=1"));  // refused as it connects: the send may meet a closed socket
    ASSERT_TRUE(c.receiveUntilClosed());
    EXPECT_EQ(c.statuses(), std::vector<int>{503});
  });
}

TEST_F(ConnectionsTest, RequestFramingTheServerCannotTrustIsRefused) {
  const std::string body = "mode=0&uid=DEMO-PARENT-01";
  const std::string head =
      "POST /App_Core.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\n";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    std::string request;
    int status;
  };
  // The body is 25 bytes, which is 19 in hexadecimal. Repeating the same length on two lines is
  // accepted, while "25, 25" on one line is not. Where two lengths differ, an added "&" makes the
  // body 26 bytes, so the longer length is satisfied too and the server is not merely waiting for
  // more; both orders are tried. Chunked coding alone gets 411, but together with a length 400.
  const std::vector<Case> cases = {
      {head + length + "\r\n" + body, 200},
      {head + length + length + "\r\n" + body, 200},
      {head + length + "Content-Length: " + std::to_string(body.size() + 1) + "\r\n\r\n" + body + "&", 400},
      {head + "Content-Length: " + std::to_string(body.size() + 1) + "\r\n" + length + "\r\n" + body + "&", 400},
      {head + "Content-Length: 25, 25\r\n\r\n" + body, 400},
      {head + "Content-Length: -25\r\n\r\n" + body, 400},
      {head + "Content-Length: 0x19\r\n\r\n" + body, 400},
      {head + "Transfer-Encoding: chunked\r\n\r\n19\r\n" + body + "\r\n0\r\n\r\n", 411},
      {head + length + "Transfer-Encoding: chunked\r\n\r\n" + body, 400},
      {head + " folded: line\r\n" + length + "\r\n" + body, 400},
      {head + "X-Big: " + std::string(17 * 1024, 'a') + "\r\n" + length + "\r\n" + body, 431},
      {"POST /App_Core.php HTTP/2.0\r\n" + length + "\r\n" + body, 400},
  };
  // None of the requests, the two accepted ones included, may change the database.
  const std::string before = dump();
  for (const Case& c : cases) {
    RawConnection raw(port_);
    ASSERT_TRUE(raw.send(c.request));
    raw.receiveUntil("\r\n\r\n");
    EXPECT_EQ(raw.statuses(), std::vector<int>{c.status}) << c.request.substr(0, 300);
  }
  EXPECT_EQ(dump(), before);
}

TEST_F(ConnectionsTest, ARequestIsAnsweredAlsoWhenTheClientClosedItsSideAfterIt) {
  RawConnection raw(port_);
  ASSERT_TRUE(raw.send(kHealth));
  // The server meets the end of input right behind a complete request and must answer before it
  // closes.
  raw.endSending();
  EXPECT_TRUE(raw.receiveUntilClosed());
  EXPECT_EQ(raw.statuses(), std::vector<int>{200});
}

TEST_F(ConnectionsTest, ExpectContinueIsAnsweredOnceBeforeTheBody) {
  const std::string body = "mode=0&uid=DEMO-PARENT-01";
  RawConnection raw(port_);
  ASSERT_TRUE(
      raw.send("POST /App_Core.php HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n"));
  ASSERT_TRUE(raw.receiveUntil("100 Continue\r\n\r\n"));
  ASSERT_TRUE(raw.send(body));
  // Waits for the form body, so the final status line has surely arrived before the statuses are
  // compared.
  ASSERT_TRUE(raw.receiveUntil("mlist="));
  EXPECT_EQ(raw.statuses(), (std::vector<int>{100, 200}));
}

}  // namespace
}  // namespace school::testing
