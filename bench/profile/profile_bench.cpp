// Profile pictures: a 4000 x 3000 JPEG picked from the library to the confirmation preview,
// as the background (full resolution) and as the profile picture (thumbnail). Each frame runs
// the app's events and tweens and renders the whole stage; the figures are the app thread's
// frame times while the preview is prepared and the time until the confirmation shows.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/kelo_app.h"
#include "app_thread.h"
#include "demo_photos.h"
#include "qt_files.h"
#include "qt_image_codec.h"
#include "renderer.h"
#include "server/caches.h"
#include "shell/app_shell.h"
#include "support/fake_platform.h"

namespace kelo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);

// The app on the runtime's files, codec and renderer; the other ports are the test fakes.
struct BenchApp {
  BenchApp() {
    thread.setAfterEvent([this] { stage.markDirty(); });
    stage.resize(1080, 1920);
    app = std::make_unique<KeloApp>(ports, stage);
    AppShell& a = app->shell;
    a.W = 1080;
    a.H = 1920;
    a.MUL = 1;
    a.OFFLINE = 1;  // the profile draws from its cache: no request in the way
    a.UID = "BENCH-DEVICE";
    a.USERN = "bench";
    a.caches.saveSections("profile", {"", ""});
    a.firstscreen.visible = false;
    a.call("PROFILEINI");
    renderer.warmFonts();
    for (int i = 0; i < 90; ++i) step();
  }
  void step() {
    QCoreApplication::processEvents();
    while (fake.events.drain() > 0) {
    }
    stage.frame();
    if (stage.dirty()) {
      renderer.render(target, stage);
      stage.clearDirty();
    }
  }

  test::FakePlatform fake;
  QTemporaryDir dir;
  runtime::AppThread thread;
  runtime::QtFiles files{dir.path()};
  runtime::QtImageCodec codec{thread, files};
  runtime::Renderer renderer;
  QImage target{1080, 1920, QImage::Format_ARGB32_Premultiplied};
  platform::Platform ports{fake.http,       fake.timers,       files,         codec,        fake.qr,      fake.md5,
                           fake.device,     fake.reachability, fake.rotation, fake.dialogs, fake.haptics, fake.push,
                           fake.biometrics, fake.facebook,     fake.line,     fake.camera,  fake.photos,  fake.scanner,
                           fake.permissions};
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

// range(0): 1 background (full resolution, centred), 0 profile picture (thumbnail).
void BM_LibraryPhotoToPreview(benchmark::State& state) {
  const bool background = state.range(0) == 1;
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    runtime::drawScene(4000, 3000, 5).save(&buffer, "JPEG", 92);
  }
  std::vector<double> all;
  double toPreview = 0;
  double shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchApp b;
    b.files.write("Library/photo.jpg", jpeg.toStdString());
    b.fake.dialogs.shown.clear();
    AppShell& a = b.app->shell;
    state.ResumeTiming();

    const Clock::time_point start = Clock::now();
    Clock::time_point next = start;
    bool done = false;
    for (int f = 0; f < 1200 && !done; ++f) {
      const Clock::time_point t0 = Clock::now();
      if (f == 0) {
        a.call(background ? "pfpbcam" : "pfpfcam", "2");
        b.fake.photos.pending({{true, "Library/photo.jpg", 1}});
      }
      b.step();
      const Clock::time_point t1 = Clock::now();
      all.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const auto* open = b.fake.dialogs.open();
      if (open && open->title.rfind("Confirm to change", 0) == 0) {
        done = true;
        toPreview = std::chrono::duration<double, std::milli>(t1 - start).count();
      }
      next += kFramePeriod;
      std::this_thread::sleep_until(next);
    }
    shown = done ? 1 : 0;
  }
  std::sort(all.begin(), all.end());
  state.counters["longest_ms"] = all.empty() ? 0 : all.back();
  state.counters["median_ms"] = all.empty() ? 0 : all[all.size() / 2];
  state.counters["over_16_7ms"] =
      static_cast<double>(std::count_if(all.begin(), all.end(), [](double t) { return t > 16.7; }));
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["to_preview_ms"] = toPreview;
  state.counters["shown"] = shown;
}
BENCHMARK(BM_LibraryPhotoToPreview)
    ->ArgName("background")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace kelo::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
