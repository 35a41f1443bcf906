// The classroom register drawn from a cached reply of 40 students with 200 school days of
// records each: CRcreate, the day change (local filter and rebuild of the day list), and a
// frame of the list scrolling (1125 x 2436, the runtime's renderer, when it is built).
// Goals: the build and the day change 5 ms each; a scroll frame within 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/kelo_app.h"
#include "classroom/classroom.h"
#include "classroom/classroom_view.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/local_date.h"
#include "shell/tilt_parallax.h"
#include "support/harness.h"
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

constexpr int kStudents = 40;
constexpr int kDays = 200;

// The fake clock's today, and the 200 days before it.
std::string dayBefore(int n) { return isoDate(civilFromDays(daysFromCivil(CivilDate{2027, 1, 15}) - n)); }

std::string cachedReply() {
  std::vector<std::string> students;
  for (int s = 0; s < kStudents; ++s) {
    std::vector<std::string> days;
    for (int d = 0; d < kDays; ++d) {
      days.push_back(dayBefore(d) + "_07:" + std::to_string(10 + (s + d) % 50) + "_0_0_0_0_" +
                     std::to_string((s * 7 + d) % 7));
    }
    students.push_back(wire::join(
        {std::to_string(41000 + s), std::to_string(s + 1), "สมหญิง", "Somying", "ใจดี", "Jaidee", wire::join(days, "*")},
        "]"));
  }
  const std::string room =
      "P4-1|Prathom 4/1|Academic year 2570|40|10231_Mrs. Wanida Srisuk_Homeroom teacher|10232_Mr. Anan_Assistant";
  return room + "→" + wire::join(students, "|") + "→2026-6-1|2027-1-15";
}

// The app at rest on the classroom, drawn from its cache.
struct Register {
  explicit Register(int width = 1125, int height = 2436) {
    stage.resize(static_cast<float>(width), static_cast<float>(height));
    app = std::make_unique<KeloApp>(fake.ports, stage, test::Harness::testBuild());
    AppShell& a = app->shell;
    a.SERVERPATH = "http://school.test/";
    a.W = static_cast<float>(width);
    a.H = static_cast<float>(height);
    a.TOPH = 390;
    a.GAPTOP = 30;
    a.nowM = 7;
    a.tmpnowM = 7;
    a.OFFLINE = 1;  // the cache is drawn whatever its age
    a.firstscreen.visible = false;
    a.MONTH = std::vector<std::string>(12, "January");
    a.MONTHTH = std::vector<std::string>(12, "มกราคม");
    app->classroom.panel().x = a.W / 2;
    a.link.prepareCore();
    a.caches.SAVECACHE("classroom", cachedReply());
    // Every photo was fetched before: the rows read them from the image cache.
    const std::string png = test::FakeImageCodec::pngBytes(110, 155);
    for (int s = 0; s < kStudents; ++s)
      fake.files.write(a.images.cachedFile(PictureKind::StudentPhoto, std::to_string(41000 + s)), png);
    for (const char* staff : {"10231", "10232"})
      fake.files.write(a.images.cachedFile(PictureKind::StaffPhoto, staff), png);
    app->classroom.CRINI();
    settle(200);
  }
  void settle(int n) {
    for (int i = 0; i < n; ++i) {
      stage.frame();
      deliver();
    }
  }
  // The picture decodes that the build started arrive.
  void deliver() {
    while (fake.events.drain() > 0) {
    }
  }
  test::FakePlatform fake;
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

void BM_ClassroomCreate(benchmark::State& state) {
  Register r;
  for (auto _ : state) {
    r.app->classroom.CRcreate();
    r.deliver();
    benchmark::DoNotOptimize(r.app->classroom.view().dayList());
  }
}
BENCHMARK(BM_ClassroomCreate)->Unit(benchmark::kMillisecond);

void BM_ClassroomDayChange(benchmark::State& state) {
  Register r;
  int n = 0;
  for (auto _ : state) {
    r.app->classroom.CRCALSE(dayBefore(1 + n++ % 150) + " 8:00");
    r.deliver();
    benchmark::DoNotOptimize(r.app->classroom.view().dayList());
  }
}
BENCHMARK(BM_ClassroomDayChange)->Unit(benchmark::kMillisecond);

#ifdef KELO_BENCH_RENDERER
// Frames of the list under a finger: the panel moves 24 pixels a frame up the list and back,
// the header picture following the drag. Arguments: width, height.
void BM_ClassroomScrollFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Register r(w, h);
  runtime::Renderer renderer;
  QImage target{w, h, QImage::Format_ARGB32_Premultiplied};
  renderer.warmFonts();
  renderer.render(target, r.stage);
  Classroom& room = r.app->classroom;
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ++n;
    const float offset = -24.0f * static_cast<float>(n % 240 < 120 ? n % 120 : 120 - n % 120);
    room.drag().setOffset(offset);
    room.tilt().follow(offset);
    r.stage.frame();
    renderer.render(target, r.stage);
    r.stage.clearDirty();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(target.constBits());
  }
  reportFrames(state, ms);
}
BENCHMARK(BM_ClassroomScrollFrame)->Args({1080, 1920})->Args({1125, 2436})->MinTime(1.0)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace kelo::bench

KELO_BENCH_MAIN()
