// The dashboard built from a cached reply with two cards and eight tiles: DASHcreate alone,
// and DASHcreate with the first frame drawn (1125 x 2436, the runtime's renderer and real
// QR encoder when the runtime is built).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/kelo_app.h"
#include "dashboard/dash_box_main.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/split.h"

#ifdef KELO_BENCH_RENDERER
#include <QGuiApplication>
#include <QImage>

#include "qr_encoder.h"
#include "renderer.h"
#endif

namespace kelo::bench {
namespace {

std::string cachedReply() {
  const std::vector<std::string> cards = {
      "Lunch today 45 THB", "512",    "2", "Miss Suda Rakdee", "Kelo Wittaya School", "M.3/2-15",
      "Staff room 2",       "T00123", "3", "Mr Chai Dee",      "Mathematics teacher", ""};
  const std::string codes = wire::join({"1001", "1", "2", "3", "4", "5", "6", "7"}, "¦");
  const std::string records = wire::join({"x|My cards|caption|2 linked cards|" + wire::join(cards, "¯"), "2 cards",
                                          "Soon", "Arrived 07:42", "+12 points", "News", "M.3/2", "Calendar"},
                                         "¦");
  return codes + "→" + records;
}

#ifdef KELO_BENCH_RENDERER
// QR encoding with libqrencode, as on the device.
using QrEncoderUsed = runtime::QrCodeEncoder;
#else
using QrEncoderUsed = test::FakeQrEncoder;
#endif

// The app at rest on the dashboard, drawn from its cache.
struct Board {
  Board() : ports(fake.portsWith(qr)) {
    stage.resize(1125, 2436);
    app = std::make_unique<KeloApp>(ports, stage, test::Harness::testBuild());
    AppShell& a = app->shell;
    test::restOnMainScreens(a, 1125, 2436, 1, 0);  // offline: the cache is drawn whatever its age
    a.caches.SAVECACHE("dash", cachedReply());
    app->dashboard.DASHINI();
    settle();
  }
  void settle() {
    for (int i = 0; i < 61; ++i) {
      stage.frame();
      while (fake.events.drain() > 0) {
      }
    }
  }
  test::FakePlatform fake;
  QrEncoderUsed qr;
  platform::Platform ports;
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

void BM_DashCreate(benchmark::State& state) {
  Board b;
  for (auto _ : state) {
    b.app->dashboard.DASHcreate();
    benchmark::DoNotOptimize(b.app->dashboard.mainTile());
  }
  state.counters["tiles"] = static_cast<double>(b.app->dashboard.holder.children().size());
}
BENCHMARK(BM_DashCreate)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
#ifdef KELO_BENCH_RENDERER
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
