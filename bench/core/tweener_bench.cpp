// Stepping many running tweens by one display frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/display/stage.h"

namespace {

constexpr int kForever = 1 << 30;  // frames: the tweens never finish during the run

void BM_StepRunningTweens(benchmark::State& state) {
  ui::Stage stage;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    ui::Node& n = stage.root().addNode("n" + std::to_string(i));
    n.addRect({0, 0, 100, 100}, ui::Color::rgb(0xFF0000));
    stage.tweener().to(n, kForever, {.x = 1000.0f, .alpha = 0.0f}, i % 2 ? ui::Ease::QuintOut : ui::Ease::BackOut);
  }
  stage.frame();  // every tween reads its start values
  for (auto _ : state) stage.frame();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StepRunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Starting a tween on each of 100 nodes while 1,000 others run: the overlap check.
void BM_StartTweensAmongRunning(benchmark::State& state) {
  ui::Stage stage;
  for (int i = 0; i < 1000; ++i) stage.tweener().to(stage.root().addNode("busy"), kForever, {.x = 1.0f});
  std::vector<ui::Node*> fresh;
  for (int i = 0; i < 100; ++i) fresh.push_back(&stage.root().addNode("fresh"));
  for (auto _ : state) {
    for (ui::Node* n : fresh) stage.tweener().to(*n, 60, {.y = 10.0f});
    state.PauseTiming();
    for (ui::Node* n : fresh) stage.tweener().kill(*n);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartTweensAmongRunning)->Unit(benchmark::kMicrosecond);

// A full tween's life on 60 nodes: screens gliding in (60 frames, start to completion).
void BM_ScreenGlide(benchmark::State& state) {
  ui::Stage stage;
  std::vector<ui::Node*> nodes;
  for (int i = 0; i < 60; ++i) nodes.push_back(&stage.root().addNode("row"));
  int done = 0;
  for (auto _ : state) {
    for (ui::Node* n : nodes)
      stage.tweener().to(*n, 60, {.x = 0.0f, .alpha = 1.0f}, ui::Ease::QuintOut, 0, [&] { ++done; });
    for (int f = 0; f < 60; ++f) stage.frame();
  }
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_ScreenGlide)->Unit(benchmark::kMicrosecond);

}  // namespace
