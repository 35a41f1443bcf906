// The dashboard built from a cached reply with 2 or 50 cards and eight tiles: DASHcreate alone,
// and DASHcreate with the first frame drawn (1125 x 2436, the runtime's renderer and real
// QR encoder when the runtime is built).
#include <benchmark/benchmark.h>

#include <memory>

#include "dashboard/dash_box_main.h"
#include "dashboard_board.h"

#ifdef KELO_BENCH_RENDERER
#include <QGuiApplication>
#include <QImage>

#include "common/bench_main.h"
#include "dashboard/dashboard.h"
#include "renderer.h"
#endif

namespace kelo::bench {
namespace {

// Argument: linked cards.
void BM_DashCreate(benchmark::State& state) {
  Board b(1125, 2436, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    b.app->dashboard.DASHcreate();
    benchmark::DoNotOptimize(b.app->dashboard.mainTile());
  }
  state.counters["tiles"] = static_cast<double>(b.app->dashboard.holder.children().size());
}
BENCHMARK(BM_DashCreate)->ArgName("cards")->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond);

#ifdef KELO_BENCH_RENDERER
// The board with a warmed renderer and its first frame already drawn.
struct DrawnBoard {
  DrawnBoard() {
    renderer.warmFonts();
    renderer.render(target, b.stage);
  }
  void draw() {
    b.stage.frame();
    renderer.render(target, b.stage);
  }
  Board b;
  runtime::Renderer renderer;
  QImage target{1125, 2436, QImage::Format_ARGB32_Premultiplied};
};

void BM_DashCreateAndFirstFrame(benchmark::State& state) {
  DrawnBoard d;
  for (auto _ : state) {
    d.b.app->dashboard.DASHcreate();
    d.draw();
  }
}
BENCHMARK(BM_DashCreateAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_FrameOnly(benchmark::State& state) {
  DrawnBoard d;
  for (auto _ : state) d.draw();
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

void BM_QrEncode(benchmark::State& state) {
  runtime::QrCodeEncoder qr;
  for (auto _ : state) benchmark::DoNotOptimize(qr.encode("6504123456"));
}
BENCHMARK(BM_QrEncode)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace kelo::bench

KELO_BENCH_MAIN()
