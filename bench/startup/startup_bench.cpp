// Start-up time of the whole `kelo` process against a bare Qt program, measured in one run:
// to the first frame of the fade (kelo_ms) and to the main screens fully shown (shown_ms).
//
// kelo starts offscreen and offline with a documents folder that holds the cached
// configuration, and its script ends once the bottom menu of the main screens is up: in the
// first frame that draws the main screens (under the launch screen, which then fades out in
// the app's own time), and the process ends after that frame is drawn.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `argv` to its end; the wall time in seconds, or a negative value when it failed.
double runProcess(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// A documents folder with the caches of a device that has an account.
struct Fixture {
  Fixture() {
    root = fs::temp_directory_path() / ("kelo-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(root / "docs" / "KELO" / "Caches");
    std::ofstream(root / "docs" / "KELO" / "Caches" / "config.cache") << "1\u00A62\u00A64\u00A65\u2192";
    std::ofstream(root / "docs" / "KELO" / "Caches" / "pf.cache") << "parent\u00A6Parent\u00A6\u00A60\u00A60";
    std::ofstream(root / "start.kelo") << "until m1 visible 20000\n";
    // The launch screen fades out over the main screens in 60 frames, then hides.
    std::ofstream(root / "shown.kelo") << "until m1 visible 20000\nuntil firstscreen hidden 20000\n";
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // kelo to the first frame of the main screens, under the launch screen as its fade begins;
  // with `shown`, to the frame where the fade has finished and the main screens are all there.
  std::vector<std::string> kelo(bool shown = false) const {
    return {KELO_BIN,
            "--offscreen",
            "--offline",
            "--uid",
            "BENCH-DEVICE",
            "--docs",
            (root / "docs").string(),
            "--script",
            (root / (shown ? "shown.kelo" : "start.kelo")).string()};
  }
  std::vector<std::string> bare() const { return {BARE_BIN}; }
  fs::path root;
};

void timeOne(benchmark::State& state, bool kelo) {
  Fixture f;
  const std::vector<std::string> argv = kelo ? f.kelo() : f.bare();
  for (auto _ : state) {
    const double s = runProcess(argv);
    if (s < 0) {
      state.SkipWithError("the program did not finish cleanly");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_BareQtFirstFrame(benchmark::State& state) { timeOne(state, false); }
void BM_KeloFirstMainScreenFrameFromCaches(benchmark::State& state) { timeOne(state, true); }

// Both programs in turn in every iteration; the ratio is the start-up goal (at most 2).
void BM_KeloAgainstBareQt(benchmark::State& state) {
  Fixture f;
  double bareTotal = 0, keloTotal = 0, shownTotal = 0;
  for (auto _ : state) {
    const double bare = runProcess(f.bare());
    const double kelo = runProcess(f.kelo());
    const double shown = runProcess(f.kelo(true));
    if (bare < 0 || kelo < 0 || shown < 0) {
      state.SkipWithError("a program did not finish cleanly");
      return;
    }
    bareTotal += bare;
    keloTotal += kelo;
    shownTotal += shown;
    state.SetIterationTime(kelo);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bareTotal / n * 1000;
  state.counters["kelo_ms"] = keloTotal / n * 1000;
  state.counters["shown_ms"] = shownTotal / n * 1000;
  state.counters["ratio"] = keloTotal / bareTotal;
}

BENCHMARK(BM_BareQtFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeloFirstMainScreenFrameFromCaches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeloAgainstBareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
