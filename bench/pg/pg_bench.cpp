// Requests per second of the dashboard (mode 1) and of giving habits (mode 5010, three
// records a request, one transaction) from 16 clients: one server process on SQLite, one
// and three server processes on one PostgreSQL database, in one run. The clients are spread
// over the processes in turn. PostgreSQL runs in a throw-away cluster on this machine.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server_process.h"
#include "wire/form.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace {

namespace fs = std::filesystem;
using school::testing::ServerProcess;

constexpr int kClients = 16;
// The school's clock starts at a school day's noon, so that the habits given at 09:10 of that
// day lie in a term and have come, on whatever day the benchmark runs.
constexpr const char* kSchoolNoon = "2027-01-20T12:00";
constexpr const char* kGivenAt = "2027-01-20-09-10";

struct Servers {
  Servers() {
    dir = fs::temp_directory_path() / ("kelo-bench-pg-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    state = dir / "cluster.state";
    const std::vector<std::string> common = {"--threads", "16", "--seed", "demo", "--now", kSchoolNoon};
    auto start = [&](std::vector<std::string> args, const std::string& name) {
      args.insert(args.end(), common.begin(), common.end());
      return std::make_unique<ServerProcess>(KELO_SCHOOL_SERVER_BIN, args, dir / (name + ".log"));
    };
    sqlite.push_back(start({"--db", (dir / "school.db").string(), "--data", (dir / "sqlite-data").string()}, "sqlite"));
    // Without PostgreSQL the script says so and the PostgreSQL benchmarks report an error.
    const std::string script = KELO_PG_TEST_CLUSTER;
    if (std::system((script + " start " + state.string()).c_str()) != 0) return;
    std::ifstream in(state);
    std::string clusterDir, admin;
    if (!(in >> clusterDir >> admin)) return;
    PGconn* c = PQconnectdb(admin.c_str());
    PQclear(PQexec(c, "CREATE DATABASE bench"));
    PQfinish(c);
    const std::string url = admin.substr(0, admin.rfind('/') + 1) + "bench";
    for (int i = 0; i < 3; ++i)
      pg.push_back(start({"--db", url, "--data", (dir / "pg-data").string()}, "pg" + std::to_string(i)));
  }
  ~Servers() {
    sqlite.clear();
    pg.clear();
    std::system((std::string(KELO_PG_TEST_CLUSTER) + " stop " + state.string()).c_str());
    fs::remove_all(dir);
  }
  fs::path dir, state;
  std::vector<std::unique_ptr<ServerProcess>> sqlite, pg;
};

Servers& servers() {
  static Servers s;
  return s;
}

// The ports the benchmark's clients use: args 0 SQLite, 1 one PostgreSQL process, 3 three.
std::vector<int> ports(int which) {
  std::vector<int> out;
  if (which == 0) {
    for (auto& s : servers().sqlite) out.push_back(s->port());
  } else {
    for (int i = 0; i < which && i < static_cast<int>(servers().pg.size()); ++i) out.push_back(servers().pg[i]->port());
  }
  return out;
}

void run(benchmark::State& state, const std::string& body) {
  const auto p = ports(static_cast<int>(state.range(0)));
  if (p.empty() || std::find(p.begin(), p.end(), 0) != p.end()) {
    state.SkipWithError("server not started (is PostgreSQL installed?)");
    return;
  }
  httplib::Client client("127.0.0.1", p[static_cast<size_t>(state.thread_index()) % p.size()]);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_decompress(false);
  client.set_read_timeout(30, 0);
  for (auto _ : state) {
    auto res = client.Post("/App_Core.php", body, "application/x-www-form-urlencoded");
    // A refusal ("dash=-1...", "ret=-1") would measure the wrong path.
    if (!res || res->status != 200 || res->body.rfind("dash=-1", 0) == 0 || res->body == "ret=-1") {
      const std::string why =
          res ? "request failed: HTTP " + std::to_string(res->status) + " " + res->body.substr(0, 80)
              : "request failed: " + httplib::to_string(res.error());
      state.SkipWithError(why.c_str());
      break;
    }
    benchmark::DoNotOptimize(res->body.data());
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Mode1(benchmark::State& state) {
  static const std::string body = wire::encodeForm({{"mode", "1"}, {"uid", "DEMO-PARENT-01"}, {"lang", "0"}});
  run(state, body);
}

void BM_Mode5010(benchmark::State& state) {
  static const std::string body = [] {
    std::vector<std::string> entries;
    for (const char* student : {"41001", "41002", "41003"})
      entries.push_back(std::string("13|") + student + "|" + kGivenAt);
    return wire::encodeForm(
        {{"mode", "5010"}, {"uid", "DEMO-TEACHER-01"}, {"lang", "0"}, {"val", wire::join(entries, wire::kRecord)}});
  }();
  run(state, body);
}

// Arg: 0 SQLite (one process), 1 or 3 PostgreSQL processes.
BENCHMARK(BM_Mode1)->ArgName("pg_processes")->Arg(0)->Arg(1)->Arg(3)->UseRealTime()->Threads(kClients);
BENCHMARK(BM_Mode5010)->ArgName("pg_processes")->Arg(0)->Arg(1)->Arg(3)->UseRealTime()->Threads(kClients);

}  // namespace

BENCHMARK_MAIN();
