// Requests per second over loopback: the dashboard (mode 1) of a demo device against the
// trivial /health answer of the same server, in the same run; and mode 1 again while 64 idle
// keep-alive connections and 64 with an unfinished request head are open.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "clock.h"
#include "demo_seed.h"
#include "http_server.h"
#include "school_service.h"
#include "sqlite_store.h"
#include "wire/form.h"

namespace {

namespace fs = std::filesystem;

// One seeded demo school served on a free port for the whole run.
struct BenchServer {
  BenchServer() {
    dir = fs::temp_directory_path() / ("kelo-bench-server-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    store = std::make_unique<school::SqliteStore>((dir / "school.db").string(), 9);
    school::seedDemoSchool(*store, clock, dir / "data");
    service = std::make_unique<school::SchoolService>(*store, clock, dir / "data");
    http = std::make_unique<school::HttpServer>(*service);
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
  fs::path dir;
  school::SystemClock clock;
  std::unique_ptr<school::SqliteStore> store;
  std::unique_ptr<school::SchoolService> service;
  std::unique_ptr<school::HttpServer> http;
  std::thread thread;
  int port = 0;
};

BenchServer& server() {
  static BenchServer s;
  return s;
}

void post(benchmark::State& state, const char* path, const std::string& body) {
  httplib::Client client("127.0.0.1", server().port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  // No Accept-Encoding: neither answer is compressed, so the baseline stays trivial.
  client.set_decompress(false);
  for (auto _ : state) {
    auto res = client.Post(path, body, "application/x-www-form-urlencoded");
    if (!res || res->status != 200) {
      state.SkipWithError("request failed");
      break;
    }
    benchmark::DoNotOptimize(res->body.data());
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

const std::string kModeOne = wire::encodeForm({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});

// A connection that sends `bytes` and then stays open, reading nothing.
struct OpenConnection {
  explicit OpenConnection(int port, const std::string& bytes) : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
  }
  ~OpenConnection() { ::close(fd); }
  int fd;
};

void BM_TrivialHandler(benchmark::State& state) { post(state, "/health", kModeOne); }
void BM_DashboardMode1(benchmark::State& state) { post(state, "/App_Core.php", kModeOne); }
void BM_DashboardMode1BesideIdleAndSlowConnections(benchmark::State& state) {
  std::vector<std::unique_ptr<OpenConnection>> others;
  for (int i = 0; i < 64; ++i) {
    others.push_back(std::make_unique<OpenConnection>(server().port, "GET /health HTTP/1.1\r\nHost: b\r\n\r\n"));
    others.push_back(std::make_unique<OpenConnection>(server().port, "POST /App_Core.php HTTP/1.1\r\nHost: b\r\n"));
  }
  post(state, "/App_Core.php", kModeOne);
}

BENCHMARK(BM_TrivialHandler)->UseRealTime()->Threads(1)->Threads(4);
BENCHMARK(BM_DashboardMode1)->UseRealTime()->Threads(1)->Threads(4);
BENCHMARK(BM_DashboardMode1BesideIdleAndSlowConnections)->UseRealTime()->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
