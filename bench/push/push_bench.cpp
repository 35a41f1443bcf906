// Arrivals a second from the gate's request to the device's receiver, through the outbox and
// the delivery workers of one and of three server processes on one PostgreSQL database. Each
// round posts a burst of arrivals spread over the processes and ends when the last message
// has arrived. PostgreSQL runs in a throw-away cluster on this machine.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "push_receiver.h"
#include "server_process.h"
#include "wire/form.h"

namespace {

namespace fs = std::filesystem;
using school::testing::PushReceiver;
using school::testing::ServerProcess;

// Measures how fast arrivals posted to a group of server processes reach a push receiver. The
// first use starts one PostgreSQL cluster that lasts until the program exits, and each run creates
// its own database on it. The server processes, the receiver and the device's registration must be
// in place before the timed loop begins. The loop posts to the processes in turn, then waits for
// the receiver's running total, so a round includes delivery.
constexpr int kBurst = 200;
constexpr const char* kGateToken = "bench-gate-token";

struct Servers {
  Servers() {
    dir = fs::temp_directory_path() / ("kelo-bench-push-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    state = dir / "cluster.state";
    const std::string script = KELO_PG_TEST_CLUSTER;
    // A failed start leaves `ready` false, and the benchmark then skips with an error.
    if (std::system((script + " start " + state.string()).c_str()) != 0) return;
    std::ifstream in(state);
    std::string clusterDir;
    // The first word is read only to get past it; the second is the connection URL used to create
    // databases.
    if (!(in >> clusterDir >> admin)) return;
    ready = true;
  }
  ~Servers() {
    std::system((std::string(KELO_PG_TEST_CLUSTER) + " stop " + state.string()).c_str());
    fs::remove_all(dir);
  }
  // A fresh seeded database served by `processes` processes.
  std::vector<std::unique_ptr<ServerProcess>> start(int processes) {
    const std::string name = "bench_push_" + std::to_string(processes);
    PGconn* c = PQconnectdb(admin.c_str());
    // Two calls, because PostgreSQL refuses both statements inside a transaction, and several
    // statements in one PQexec form one.
    PQclear(PQexec(c, ("DROP DATABASE IF EXISTS " + name).c_str()));
    PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
    PQfinish(c);
    // Replaces what follows the last slash: a URL ending in /postgres ends in /bench_push_3 for
    // three processes.
    const std::string url = admin.substr(0, admin.rfind('/') + 1) + name;
    std::vector<std::unique_ptr<ServerProcess>> out;
    for (int i = 0; i < processes; ++i) {
      out.push_back(std::make_unique<ServerProcess>(
          KELO_SCHOOL_SERVER_BIN,
          std::vector<std::string>{"--db", url, "--data", (dir / name).string(), "--seed", "demo"},
          dir / (name + "-" + std::to_string(i) + ".log"),
          std::vector<std::pair<std::string, std::string>>{{"KELO_GATE_TOKEN", kGateToken}}));
    }
    return out;
  }
  fs::path dir, state;
  std::string admin;
  bool ready = false;
};

Servers& servers() {
  static Servers s;
  return s;
}

void BM_ArrivalToDevice(benchmark::State& state) {
  if (!servers().ready) {
    state.SkipWithError("no PostgreSQL cluster (is PostgreSQL installed?)");
    return;
  }
  auto processes = servers().start(static_cast<int>(state.range(0)));
  for (const auto& p : processes) {
    if (p->port() == 0) {
      state.SkipWithError("server not started");
      return;
    }
  }
  PushReceiver receiver;
  httplib::Client first("127.0.0.1", processes[0]->port());
  // Registering through one process is enough, since all of them use the same database.
  first.Post("/APP_Reg.php",
             wire::encodeForm({{"UID", "DEMO-PARENT-02"}, {"notitoken", receiver.token("phone")}, {"notitype", "2"}}),
             "application/x-www-form-urlencoded");
  std::vector<std::unique_ptr<httplib::Client>> clients;
  for (const auto& p : processes) {
    clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", p->port()));
    clients.back()->set_keep_alive(true);
    clients.back()->set_tcp_nodelay(true);
  }
  const httplib::Headers gate = {{"Authorization", std::string("Bearer ") + kGateToken}};
  size_t expected = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) {
      // With three processes, i % 3 gives the first two 67 arrivals each and the third 66.
      auto res = clients[static_cast<size_t>(i) % clients.size()]->Post("/gate/arrival", gate, "card=41003",
                                                                        "application/x-www-form-urlencoded");
      if (!res || res->status != 200) {
        state.SkipWithError("the gate's arrival was refused");
        return;
      }
    }
    expected += kBurst;
    // The receiver is kept across rounds, so the target is cumulative: 200, then 400, up to 1000
    // after the fifth.
    if (receiver.waitFor(expected).size() < expected) {
      state.SkipWithError("messages did not arrive within a minute");
      return;
    }
  }
  // kIsRate divides the total by the elapsed time, here wall time: 1000 arrivals in 4 seconds
  // report 250.
  state.counters["events_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBurst, benchmark::Counter::kIsRate);
}

// Arg: the number of server processes on the one PostgreSQL database.
BENCHMARK(BM_ArrivalToDevice)->ArgName("processes")->Arg(1)->Arg(3)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
