// The attendance screen built from a cached reply with two terms of 200 records each and a
// full arrival graph (170 bars): TIMEcreate alone, and the frames of a graph drag drawn at
// 1080 x 1920 by the runtime's renderer (median and p99 in milliseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/kelo_app.h"
#include "attendance/attendance.h"
#include "attendance/attendance_graph.h"
#include "attendance/attendance_view.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/split.h"

#ifdef KELO_BENCH_RENDERER
#include <QGuiApplication>
#include <QImage>

#include "common/bench_main.h"
#include "common/frame_times.h"
#include "renderer.h"
#endif

namespace kelo::bench {
namespace {

constexpr int kW = 1080, kH = 1920;

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A bar up to 05:40, one a minute from 05:41 to 07:59, and 30 from 08:00.
std::string fullGraph() {
  std::string g = "05:20|6||";
  for (int m = 5 * 60 + 41; m < 8 * 60 + 30; ++m)
    g += two(m / 60) + ":" + two(m % 60) + "|" + std::to_string(1 + m % 9) + "||";
  return g;
}

std::string term(int number) {
  std::vector<std::string> parts = {"64," + std::to_string(number) + ",2569"};
  for (int i = 0; i < 200; ++i) {
    const std::string date = std::to_string(1 + i / 3) + " Jun 2026";
    parts.push_back(date + ",07:" + two(i % 60) + ":00,0,0,0," + (i % 11 == 0 ? "1" : "0") + "," +
                    std::to_string(i % 5));
  }
  return wire::join(parts, "|");
}

std::string cachedReply() {
  const std::string entry = wire::join(
      {"Miss Mali Kaewmanee¯Kelo School¯P.4/1", "41001", "236.5", "2", "05:20:11 Lalita", "Arrived today: 812",
       "On time: 760", "Late: 52", "06:27", "212", "Present this term: 61", "Absent this term: 2", "0"},
      "|");
  const std::string timelist = "0¦Updated 24 Dec 10:14¦" + entry + "»" + fullGraph();
  return timelist + "→" + term(1) + "¦" + term(2);
}

// The app at rest on the attendance screen, drawn from its cache.
struct Screen {
  Screen() : ports(fake.ports) {
    stage.resize(kW, kH);
    app = std::make_unique<KeloApp>(ports, stage, test::Harness::testBuild());
    test::restOnMainScreens(app->shell, kW, kH, 4, 0);  // offline: the cache is drawn
    test::cacheReply(app->shell, "time", cachedReply());
    app->attendance.TIMEINI();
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
  platform::Platform ports;
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

void BM_TimeCreate(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.app->attendance.TIMEcreate();
    benchmark::DoNotOptimize(s.app->attendance.view());
  }
  AttendanceView& v = *s.app->attendance.view();
  int bars = 0;
  for (const auto& p : v.graph.allg.children()) {
    for (const auto& b : p->children()) bars += static_cast<GraphBar&>(*b).level() > 0;
  }
  state.counters["terms"] = v.termCount();
  state.counters["bars"] = bars;
}
BENCHMARK(BM_TimeCreate)->Unit(benchmark::kMillisecond);

#ifdef KELO_BENCH_RENDERER
// A finger on the graph moving 12 pixels a frame, back and forth across the strip.
void BM_GraphDragFrame(benchmark::State& state) {
  Screen s;
  runtime::Renderer renderer;
  renderer.warmFonts();
  QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
  renderer.render(target, s.stage);
  const ui::Rect g = s.app->attendance.view()->graph.stageBounds();
  const float y = g.y + g.h / 2;
  float x = g.x + g.w / 2;
  float step = -12;
  s.stage.pointerDown(x, y);
  std::vector<double> ms;
  int frames = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (++frames % 120 == 0) step = -step;
    x += step;
    s.stage.pointerMove(x, y);
    s.stage.frame();
    renderer.render(target, s.stage);
    s.stage.clearDirty();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(target.constBits());
  }
  s.stage.pointerUp(x, y);
  reportFrames(state, ms);
}
BENCHMARK(BM_GraphDragFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

}  // namespace
}  // namespace kelo::bench

KELO_BENCH_MAIN()
