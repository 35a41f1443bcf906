// Fuzzes the school server's HTTP front over loopback: any bytes as a request, through the
// request line, headers, body limits, form bodies and the multipart upload to the handlers.
// The HTTP library itself is not instrumented; the server's own code is.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "fuzz_input.h"
#include "http_server.h"
#include "school_fuzz.h"

namespace {

struct Served {
  Served() : http(*kelo::fuzz::demoSchool().service) {
    port = http.bind("127.0.0.1", 0);
    if (port <= 0) std::abort();
    thread = std::thread([this] { http.run(); });
  }
  ~Served() {
    http.stop();
    thread.join();
  }
  school::HttpServer http;
  int port = 0;
  std::thread thread;
};

// A connection to the server. Closing it resets it, so that tens of thousands of inputs leave
// no ports waiting in TIME_WAIT; a refused connection is tried again while the backlog drains.
int connectTo(int port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int attempt = 0; attempt < 500; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) break;
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::perror("school_http_fuzz: the server takes no connection");
  std::abort();
}

// Sends the request, ends the sending side, and reads the answer until the server closes.
void exchange(int port, std::string_view request) {
  const int fd = connectTo(port);
  for (size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  char buffer[16384];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 20000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Served served;
  exchange(served.port, kelo::fuzz::bytes(data, size));
  return 0;
}
