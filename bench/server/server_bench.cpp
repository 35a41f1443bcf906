// Requests per second over loopback: the dashboard (mode 1) of a demo device against the
// trivial /health answer of the same server, in the same run, with 1, 4, 16 and 64 keep-alive
// clients; and mode 1 again while 64 idle keep-alive connections and 64 with an unfinished
// request head are open. The clients are non-blocking connections driven through epoll by a
// few threads, so that the client side is not what is measured; `client_busy` reports the
// share of their threads' time they spent on the CPU.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "clock.h"
#include "crypto.h"
#include "demo_seed.h"
#include "http_server.h"
#include "school_service.h"
#include "sql_store.h"
#include "sqlite_connection.h"
#include "wire/form.h"

namespace {

namespace fs = std::filesystem;

// One seeded demo school served on a free port for the whole run.
struct BenchServer {
  BenchServer() {
    dir = fs::temp_directory_path() / ("kelo-bench-server-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<school::SqlStore>(school::sqliteConnector((dir / "school.db").string()), 9);
    school::seedDemoSchool(*store, clock, dir / "data");
    linkManyCards();
    service = std::make_unique<school::SchoolService>(*store, clock, dir / "data");
    // Every client here connects from 127.0.0.1, as through a proxy: no share per address.
    school::HttpLimits limits;
    limits.maxConnectionsPerClient = limits.maxConnections;
    http = std::make_unique<school::HttpServer>(*service, limits);
    port = http->bind("127.0.0.1", 0);
    thread = std::thread([this] { http->run(); });
    httplib::Client probe("127.0.0.1", port);
    for (int i = 0; i < 200 && !probe.Get("/health"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~BenchServer() {
    http->stop();
    thread.join();
    http.reset();
    service.reset();
    store.reset();
    fs::remove_all(dir);
  }
  // Links further student cards to the second demo parent until it has kManyCards.
  void linkManyCards() {
    const int64_t account = store->identity(kManyCardsUid)->second->id;
    const int64_t now = clock.now();
    // The classrooms' row ids count up from 1.
    for (int64_t room = 1; store->linkedCards(account).size() < kManyCards; ++room) {
      const auto students = store->students(room);
      if (students.empty()) break;
      for (const school::Student& s : students) {
        if (store->linkedCards(account).size() >= kManyCards) break;
        const std::string hash = school::sha256Hex("bench-" + s.id);
        store->addLinkCode(hash, s.id, now, now + 60);
        (void)store->redeemLinkCode(hash, kManyCardsUid, account, now, now + 60);
      }
    }
  }
  static constexpr const char* kManyCardsUid = "DEMO-PARENT-02";
  static constexpr size_t kManyCards = 50;

  fs::path dir;
  // A school day in term time, whatever the machine's date.
  school::SchoolClock clock{*school::TimeZone::named(school::kDefaultTimeZone),
                            school::parseLocalDateTime("2027-06-16T10:00")};
  std::unique_ptr<school::SqlStore> store;
  std::unique_ptr<school::SchoolService> service;
  std::unique_ptr<school::HttpServer> http;
  std::thread thread;
  int port = 0;
};

BenchServer& server() {
  static BenchServer s;
  return s;
}

int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// Bytes of a whole answer at the front of `in`, 0 while it is incomplete; `ok` says whether
// it is a 200 and `close` whether the server closes the connection after it.
size_t answerLength(std::string_view in, bool& ok, bool& close) {
  const size_t headEnd = in.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return 0;
  const std::string_view head = in.substr(0, headEnd);
  ok = head.starts_with("HTTP/1.1 200 ");
  close = head.find("\r\nConnection: close") != std::string_view::npos;
  const size_t at = head.find("\r\nContent-Length: ");
  if (at == std::string_view::npos) return headEnd + 4;
  const size_t body = std::strtoul(head.data() + at + 18, nullptr, 10);
  return in.size() >= headEnd + 4 + body ? headEnd + 4 + body : 0;
}

// `clients` keep-alive connections that send `request` again as soon as its answer is in,
// spread over up to four threads each with its own epoll.
class LoadClient {
 public:
  LoadClient(int port, std::string request, int clients) : port_(port), request_(std::move(request)) {
    const int threads = std::min(4, (clients + 7) / 8);
    for (int t = 0; t < threads; ++t) shares_.push_back(std::make_unique<Share>());
    for (int i = 0; i < clients; ++i) shares_[static_cast<size_t>(i % threads)]->connections.push_back({});
    for (auto& s : shares_) {
      s->poller = ::epoll_create1(EPOLL_CLOEXEC);
      for (auto& c : s->connections) open(*s, c);
    }
  }
  ~LoadClient() {
    for (auto& s : shares_) {
      for (auto& c : s->connections) ::close(c.fd);
      ::close(s->poller);
    }
  }
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  // Sends requests until `count` answers have come, each thread its connections' share;
  // false when one failed.
  bool run(long count) {
    size_t connections = 0;
    for (const auto& s : shares_) connections += s->connections.size();
    long given = 0;
    for (auto& s : shares_) {
      s->left = count * static_cast<long>(s->connections.size()) / static_cast<long>(connections);
      given += s->left;
    }
    shares_.front()->left += count - given;
    failed_ = false;
    std::vector<std::thread> threads;
    for (auto& s : shares_) threads.emplace_back([this, &s] { drive(*s); });
    for (auto& t : threads) t.join();
    return !failed_;
  }
  // The share of the client threads' wall time spent on the CPU, over every run so far.
  double busy() const {
    double cpu = 0, wall = 0;
    for (const auto& s : shares_) {
      cpu += s->cpu;
      wall += s->wall;
    }
    return wall > 0 ? cpu / wall : 0;
  }

 private:
  struct Conn {
    int fd = -1;
    std::string in;
    bool busy = false;
  };
  struct Share {
    int poller = -1;
    std::vector<Conn> connections;
    long left = 0;  // requests of the run still to send
    double cpu = 0, wall = 0;
  };

  void open(Share& s, Conn& c) {
    c.fd = connectTo(port_);
    c.in.clear();
    c.busy = false;
    if (c.fd < 0) return;
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &c;
    ::epoll_ctl(s.poller, EPOLL_CTL_ADD, c.fd, &e);
  }
  // Takes one request of the share's run and sends it; false when the run has none left.
  bool send(Share& s, Conn& c) {
    if (s.left <= 0) return false;
    --s.left;
    if (::send(c.fd, request_.data(), request_.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request_.size())) {
      failed_ = true;
      return false;
    }
    c.busy = true;
    return true;
  }
  static double threadSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  void drive(Share& s) {
    const double cpu0 = threadSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    size_t busy = 0;
    for (auto& c : s.connections) {
      // The server closes a keep-alive connection left idle between runs: open it anew.
      char byte;
      if (::recv(c.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
        ::close(c.fd);
        open(s, c);
      }
      busy += c.fd >= 0 && send(s, c);
    }
    epoll_event events[64];
    char buffer[64 * 1024];
    while (busy > 0 && !failed_) {
      const int ready = ::epoll_wait(s.poller, events, 64, 10'000);
      if (ready <= 0) failed_ = true;
      for (int i = 0; i < ready; ++i) {
        Conn& c = *static_cast<Conn*>(events[i].data.ptr);
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
          if (n < 0 && errno == EAGAIN) continue;
          // The server may close a keep-alive connection that has no request under way.
          if (n == 0 && !c.busy) {
            ::close(c.fd);
            open(s, c);
            continue;
          }
          failed_ = true;
          break;
        }
        c.in.append(buffer, static_cast<size_t>(n));
        bool ok = false, close = false;
        const size_t length = answerLength(c.in, ok, close);
        if (length == 0) continue;
        failed_ = failed_ || !ok;
        c.in.erase(0, length);
        c.busy = false;
        --busy;
        if (close) {
          ::close(c.fd);
          open(s, c);
        }
        if (c.fd >= 0 && send(s, c)) ++busy;
      }
    }
    s.cpu += threadSeconds() - cpu0;
    s.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  }

  const int port_;
  const std::string request_;
  std::vector<std::unique_ptr<Share>> shares_;
  std::atomic<bool> failed_{false};
};

std::string postRequest(const char* path, const std::string& body) {
  return std::string("POST ") + path +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The dashboard of the demo parent with 3 cards, or of the one given kManyCards.
std::string modeOne(long cards) {
  return wire::encodeForm({{"mode", "1"},
                           {"uid", cards == BenchServer::kManyCards ? BenchServer::kManyCardsUid : "DEMO-PARENT-01"},
                           {"lang", "0"}});
}
constexpr long kRequestsARound = 500;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Answers per second of `load` over one round of kRequestsARound; 0 when a request failed.
double rate(LoadClient& load) {
  const auto start = std::chrono::steady_clock::now();
  if (!load.run(kRequestsARound)) return 0;
  return static_cast<double>(kRequestsARound) /
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration is a round of the trivial answer and a round of mode 1 over the same number
// of connections, so that both see the same load on the machine; the medians of the rounds
// are reported, and the median of the rounds' ratios.
void BM_ModeOneAgainstTrivial(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const std::string body = modeOne(state.range(1));
  LoadClient trivial(server().port, postRequest("/health", body), clients);
  LoadClient dashboard(server().port, postRequest("/App_Core.php", body), clients);
  std::vector<double> trivialRates, modeOneRates, ratios;
  for (auto _ : state) {
    const double t = rate(trivial), m = rate(dashboard);
    if (t == 0 || m == 0) {
      state.SkipWithError("request failed");
      break;
    }
    trivialRates.push_back(t);
    modeOneRates.push_back(m);
    ratios.push_back(m / t);
  }
  state.counters["trivial_per_second"] = median(trivialRates);
  state.counters["mode1_per_second"] = median(modeOneRates);
  state.counters["mode1_to_trivial"] = median(ratios);
  state.counters["client_busy"] = std::max(trivial.busy(), dashboard.busy());
}

// The dashboard's own cost, without HTTP: one call of the service a request.
void BM_DashboardMode1Service(benchmark::State& state) {
  school::SchoolService& service = *server().service;
  const std::string body = modeOne(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(service.core(body));
}

// A connection that sends `bytes` and then stays open, reading nothing.
struct OpenConnection {
  OpenConnection(int port, const std::string& bytes) : fd(connectTo(port)) {
    if (fd >= 0) (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  ~OpenConnection() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

// Mode 1 from one client while 64 idle keep-alive connections and 64 with an unfinished
// request head are open: the median rate of its rounds.
void BM_DashboardMode1BesideIdleAndSlowConnections(benchmark::State& state) {
  std::vector<std::unique_ptr<OpenConnection>> others;
  for (int i = 0; i < 64; ++i) {
    others.push_back(std::make_unique<OpenConnection>(server().port, "GET /health HTTP/1.1\r\nHost: b\r\n\r\n"));
    others.push_back(std::make_unique<OpenConnection>(server().port, "POST /App_Core.php HTTP/1.1\r\nHost: b\r\n"));
  }
  LoadClient dashboard(server().port, postRequest("/App_Core.php", modeOne(3)), 1);
  std::vector<double> rates;
  for (auto _ : state) {
    const double r = rate(dashboard);
    if (r == 0) {
      state.SkipWithError("request failed");
      break;
    }
    rates.push_back(r);
  }
  state.counters["requests_per_second"] = median(rates);
}

void appendBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
  appendBigEndian(png, static_cast<uint32_t>(data.size()));
  const std::string typed = type + data;
  png += typed;
  appendBigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// The upload bomb: a PNG of one grey pixel whose image data is 100 MB of zeros, about 100 KB
// deflated.
const std::string& uploadBomb() {
  static const std::string bomb = [] {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    appendBigEndian(header, 1);
    appendBigEndian(header, 1);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    appendChunk(png, "IHDR", header);
    const std::string zeros(100'000'000, '\0');
    uLongf size = compressBound(zeros.size());
    std::string deflated(size, '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
              zeros.size(), 9);
    deflated.resize(size);
    appendChunk(png, "IDAT", deflated);
    appendChunk(png, "IEND", "");
    return png;
  }();
  return bomb;
}

// The server's CPU time for one bomb upload, without HTTP: from an unknown device (refused
// before the picture is looked at) and from a parent's (refused from its stream).
void BM_UploadBombService(benchmark::State& state) {
  school::SchoolService& service = *server().service;
  const wire::Form fields(
      {{"mode", "1"}, {"uid", state.range(0) ? "DEMO-PARENT-02" : "NO-SUCH-DEVICE"}, {"lang", "0"}});
  const std::string& bomb = uploadBomb();
  for (auto _ : state) {
    const school::Answer a = service.upload(fields, &bomb);
    if (a.body != "ret=-1") state.SkipWithError("the bomb was taken");
  }
}

// A normal client's mode 1 latency, p99 of kRequestsARound requests one after another, alone
// and while `bombers` clients upload the bomb as a parent over and over.
void BM_NormalClientBesideUploadBombs(benchmark::State& state) {
  const int bombers = static_cast<int>(state.range(0));
  const std::string body = modeOne(3);
  const std::string& bomb = uploadBomb();  // made before the clock runs
  std::atomic<bool> on{true};
  std::vector<std::thread> threads;
  for (int i = 0; i < bombers; ++i) {
    threads.emplace_back([&] {
      httplib::Client client("127.0.0.1", server().port);
      const httplib::MultipartFormDataItems items = {
          {"mode", "1", "", ""}, {"uid", "DEMO-PARENT-02", "", ""}, {"Filedata", bomb, "bomb.png", "image/png"}};
      while (on) (void)client.Post("/App_Upload.php", items);
    });
  }
  httplib::Client normal("127.0.0.1", server().port);
  std::vector<double> p99s;
  for (auto _ : state) {
    std::vector<double> millis;
    for (long i = 0; i < kRequestsARound; ++i) {
      const auto start = std::chrono::steady_clock::now();
      auto res = normal.Post("/App_Core.php", body, "application/x-www-form-urlencoded");
      millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!res || res->status != 200) state.SkipWithError("request failed");
    }
    std::sort(millis.begin(), millis.end());
    p99s.push_back(millis[millis.size() * 99 / 100]);
  }
  on = false;
  for (auto& t : threads) t.join();
  state.counters["p99_ms"] = median(p99s);
}

BENCHMARK(BM_ModeOneAgainstTrivial)
    ->ArgNames({"clients", "cards"})
    ->ArgsProduct({{1, 4, 16, 64}, {3}})
    ->ArgsProduct({{1, 16, 64}, {BenchServer::kManyCards}})
    ->Iterations(15)
    ->UseRealTime();
BENCHMARK(BM_DashboardMode1Service)->ArgName("cards")->Arg(3)->Arg(BenchServer::kManyCards);
BENCHMARK(BM_DashboardMode1BesideIdleAndSlowConnections)->Iterations(7)->UseRealTime();

}  // namespace

BENCHMARK(BM_UploadBombService)->ArgName("known_device")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NormalClientBesideUploadBombs)->ArgName("bombers")->Arg(0)->Arg(8)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
