// The habit screen built from a cached reply with two semesters of 200 records a column:
// HABITcreate rebuilding in place, HABITcreate with its slide-in until the rows are built, and
// (with the runtime's renderer) frames of a column scrolled by a finger (1125 x 2436).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/kelo_app.h"
#include "habits/habit_record_list.h"
#include "habits/habit_view.h"
#include "habits/habits.h"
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

constexpr int kPerColumn = 200;

std::string semester(int term) {
  std::vector<std::string> groups = {"82," + std::to_string(term) + ",2569"};
  for (int i = 0; i < kPerColumn; ++i) {
    const std::string n = std::to_string(term * 1000 + i);
    groups.push_back("3 Nov 2026,09:15," + std::to_string(5 + i % 4) + ",12,0," + n + ",41001,Helped a classmate");
    groups.push_back("4 Nov 2026,10:20," + std::to_string(1 + i % 4) + ",3,2," + n + "9,41001,Late for class");
  }
  return wire::join(groups, "|");
}

std::string cachedReply() {
  const std::string list = "0¦Updated 09:00¦Miss Suda Rakdee¯P.4/1|41001|Score 82|2¦Mr Chai Dee¯M.1/2|12002|Score 90|2";
  const std::string section = semester(1) + "¦" + semester(2);
  return list + "»good||bad¦good||bad→" + section + "█" + section;
}

// The app on the habit screen, drawn from its cache.
struct Screen {
  Screen() {
    stage.resize(1125, 2436);
#ifdef KELO_BENCH_RENDERER
    // Texts are fitted with the fonts the renderer draws with, as in the runtime.
    renderer.warmFonts();
    stage.measureText = [this](const ui::Text& text) { return static_cast<float>(renderer.measure(text).width()); };
#endif
    app = std::make_unique<KeloApp>(fake.ports, stage, test::Harness::testBuild());
    test::restOnMainScreens(app->shell, 1125, 2436, 5, 0);  // offline: the cache is drawn
    // Pictures arrive at once, so the icons and photos come from their cached files after
    // the first build, as on a device that has shown the screen before.
    fake.http.responder = [](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.kind != test::HttpRequest::Kind::Get) return std::nullopt;
      return platform::HttpResult{200, test::FakeImageCodec::pngBytes(8, 8), {}};
    };
    test::cacheReply(app->shell, "habit", cachedReply());
    app->habits.HABITINI();
    frames(100);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      stage.frame();
      deliver();
    }
  }
  // Replies and decoded pictures arrive between frames.
  void deliver() {
    while (fake.events.drain() > 0) {
    }
  }
  test::FakePlatform fake;
  ui::Stage stage;
#ifdef KELO_BENCH_RENDERER
  runtime::Renderer renderer;
#endif
  std::unique_ptr<KeloApp> app;
};

// The file step with a silent rebuild: cache read, split, and every row built at once.
void BM_HabitCreateInPlace(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.app->habits.habitreload = 2;
    s.app->habits.HABITFILE();
    state.PauseTiming();
    s.deliver();
    state.ResumeTiming();
  }
  state.counters["rows"] =
      static_cast<double>(s.app->habits.habit.l.rows().size() + s.app->habits.habit.r.rows().size());
}
BENCHMARK(BM_HabitCreateInPlace)->Unit(benchmark::kMillisecond);

// An entry: HABITcreate, then the 31 frames after which the columns hold their rows.
void BM_HabitCreateAndSlideIn(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.app->habits.HABITFILE();
    s.frames(31);
  }
}
BENCHMARK(BM_HabitCreateAndSlideIn)->Unit(benchmark::kMillisecond);

#ifdef KELO_BENCH_RENDERER
// One frame of a finger dragging the left column up and down: a move, a frame, the draw.
void BM_ColumnScrollFrame(benchmark::State& state) {
  Screen s;
  QImage target{1125, 2436, QImage::Format_ARGB32_Premultiplied};
  s.renderer.render(target, s.stage);
  HabitRecordList& column = s.app->habits.habit.l;
  const ui::Rect r = column.darea.stageBounds();
  const float x = r.x + r.w / 2;
  float y = r.y + r.h - 40;
  s.stage.pointerDown(x, y);
  float step = -6;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    y += step;
    if (y < r.y + 40 || y > r.y + r.h - 40) step = -step;
    s.stage.pointerMove(x, y);
    s.stage.frame();
    s.renderer.render(target, s.stage);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  s.stage.pointerUp(x, y);
  reportFrames(state, ms);
}
BENCHMARK(BM_ColumnScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace
}  // namespace kelo::bench

KELO_BENCH_MAIN()
