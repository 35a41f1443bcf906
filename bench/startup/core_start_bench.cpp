// The app core's share of start-up: building AppShell with every panel and running the
// start-up sequence offline from the cached configuration, up to the main screens.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/kelo_app.h"
#include "platform/display/stage.h"
#include "shell/app_shell.h"
#include "support/fake_platform.h"

namespace {

void BM_AppShellStartOfflineFromCaches(benchmark::State& state) {
  kelo::test::FakePlatform fake;
  fake.reachability.online = false;
  fake.device.deviceFacts.brand = "Apple";
  fake.files.write("KELO/Caches/config.cache", "1\u00A62\u00A64\u00A65\u2192");
  fake.files.write("KELO/Caches/pf.cache", "parent\u00A6Parent\u00A6\u00A60\u00A60");
  for (auto _ : state) {
    ui::Stage stage;
    stage.resize(1125, 2436);
    auto whole = std::make_unique<kelo::KeloApp>(fake.ports, stage);
    whole->start();
    kelo::AppShell* app = &whole->shell;
    fake.events.drain();
    if (app->INI != 1) state.SkipWithError("the main screens were not entered");
    benchmark::DoNotOptimize(app->MList.data());
  }
}

void BM_AppShellConstruct(benchmark::State& state) {
  kelo::test::FakePlatform fake;
  for (auto _ : state) {
    ui::Stage stage;
    stage.resize(1125, 2436);
    kelo::KeloApp app(fake.ports, stage);
    benchmark::DoNotOptimize(&app);
  }
}

BENCHMARK(BM_AppShellConstruct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppShellStartOfflineFromCaches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
