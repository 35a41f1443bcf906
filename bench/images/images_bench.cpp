// Image cache benchmarks: app-thread time of each frame (events, tweens and the render of the
// whole 1080 x 1920 stage) while photos and a background picture are decoded, drawn and stored,
// with a screen sliding in at the same time.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <variant>
#include <vector>

#include "app_thread.h"
#include "platform/display/tweener.h"
#include "qt_files.h"
#include "qt_image_codec.h"
#include "renderer.h"
#include "server/images.h"
#include "shell/app_shell.h"
#include "support/fake_platform.h"

namespace kelo::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);
const char* const kBase = "http://bench.test/";

// A picture with gradients and grain, so that its codecs work as hard as on a photo.
platform::Image photoLike(int w, int h, unsigned seed) {
  platform::Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<size_t>(w) * h * 4);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> grain(-12, 12);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + grain(rng), 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / h + grain(rng), 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(128 + grain(rng) * 4, 0, 255));
      p[3] = 255;
    }
  }
  return image;
}

std::string jpegOf(const platform::Image& image) {
  const QImage q(image.pixels.data(), image.width, image.height, image.width * 4,
                 QImage::Format_RGBA8888_Premultiplied);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  q.save(&buffer, "JPEG", 85);
  return out.toStdString();
}

// The app on the runtime's files, picture codec and renderer; the other ports are the test
// fakes (the picture replies come from a canned answer, not a socket).
struct BenchApp {
  BenchApp() {
    thread.setAfterEvent([this] { stage.markDirty(); });
    stage.resize(1080, 1920);
    BuildSettings build;
    build.serverUrl = kBase;
    app = std::make_unique<AppShell>(ports, stage, build);
    app->SERVERPATH = kBase;
    app->UID = "BENCH-DEVICE";
    // As at start-up: fonts loaded and the first frame drawn before anything is measured.
    renderer.warmFonts();
    renderer.render(target, stage);
    stage.clearDirty();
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
  std::unique_ptr<AppShell> app;
};

// Runs display frames at 60 Hz: each frame delivers what the codec and the network handed
// back, then steps the tweens; `first` runs inside the first frame. Returns the app-thread
// milliseconds of every frame. Runs at least `minFrames`, then until `done`.
std::vector<double> runFrames(BenchApp& b, int minFrames, const std::function<void()>& first,
                              const std::function<bool()>& done) {
  std::vector<double> times;
  Clock::time_point next = Clock::now();
  for (int f = 0; f < 1200 && (f < minFrames || !done()); ++f) {
    const Clock::time_point t0 = Clock::now();
    if (f == 0) first();
    QCoreApplication::processEvents();
    while (b.fake.events.drain() > 0) {
    }
    b.stage.frame();
    if (b.stage.dirty()) {
      b.renderer.render(b.target, b.stage);
      b.stage.clearDirty();
    }
    const Clock::time_point t1 = Clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    next += kFramePeriod;
    std::this_thread::sleep_until(next);
  }
  return times;
}

void report(benchmark::State& state, std::vector<double> all, double loaded) {
  std::sort(all.begin(), all.end());
  state.counters["longest_ms"] = all.empty() ? 0 : all.back();
  state.counters["median_ms"] = all.empty() ? 0 : all[all.size() / 2];
  state.counters["over_16_7ms"] =
      static_cast<double>(std::count_if(all.begin(), all.end(), [](double t) { return t > 16.7; }));
  state.counters["frames"] = static_cast<double>(all.size());
  state.counters["loaded"] = loaded;
}

size_t bitmaps(const ui::Node& box) {
  return static_cast<size_t>(std::count_if(box.content.begin(), box.content.end(), [](const ui::Drawable& d) {
    return std::holds_alternative<ui::Bitmap>(d);
  }));
}

// 50 rows with cached 300 x 385 photos, shown while their screen slides in over 60 frames.
void BM_CachedPhotosInRowsDuringSlide(benchmark::State& state) {
  constexpr int kRows = 50;
  std::vector<std::string> stored;
  for (int i = 0; i < 4; ++i) stored.push_back(runtime::QtImageCodec::encodePngNow(photoLike(300, 385, 7 + i)));
  std::vector<double> all;
  double loaded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchApp b;
    for (int i = 0; i < kRows; ++i) {
      b.files.write("KELO/CachesImg/stdPic/P" + std::to_string(i) + ".img", stored[i % stored.size()]);
    }
    ui::Node& screen = b.stage.root().addNode("timescreen");
    screen.x = 1080 + 540;
    std::vector<ui::Node*> boxes;
    for (int i = 0; i < kRows; ++i) {
      ui::Node& row = screen.addNode("row" + std::to_string(i));
      row.y = 400.f * i;
      boxes.push_back(&row.addNode("imgplace"));
    }
    state.ResumeTiming();

    auto first = [&] {
      ui::Props slide;
      slide.x = 540;
      b.app->tween.to(screen, 60, slide, ui::Ease::QuintOut);
      for (int i = 0; i < kRows; ++i) {
        b.app->images.show(*boxes[i], PictureKind::StudentPhoto, "P" + std::to_string(i), kCardListPhotoBox.w,
                           kCardListPhotoBox.h, LoadStyle::Quiet);
      }
    };
    auto done = [&] { return std::all_of(boxes.begin(), boxes.end(), [](ui::Node* n) { return bitmaps(*n) == 1; }); };
    std::vector<double> times = runFrames(b, 60, first, done);
    all.insert(all.end(), times.begin(), times.end());
    loaded =
        static_cast<double>(std::count_if(boxes.begin(), boxes.end(), [](ui::Node* n) { return bitmaps(*n) == 1; }));
  }
  report(state, all, loaded);
}
BENCHMARK(BM_CachedPhotosInRowsDuringSlide)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// First showing of a 2038 x 1082 background picture from the server: decoded, drawn, encoded
// as PNG and stored, while the profile screen slides in.
void BM_FirstBackgroundFromServer(benchmark::State& state) {
  const std::string jpeg = jpegOf(photoLike(2038, 1082, 3));
  std::vector<double> all;
  double loaded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchApp b;
    const std::string url = std::string(kBase) + "AppProfile/PB-" + b.fake.md5.hex("BENCH-DEVICE") + ".img";
    b.fake.http.responder = [&](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
      platform::HttpResult result;
      result.status = r.url == url ? 200 : 404;
      if (r.url == url) result.body = jpeg;
      return result;
    };
    ui::Node& screen = b.stage.root().addNode("profilescreen");
    screen.x = 1080 + 540;
    ui::Node& box = screen.addNode("pb").addNode("imgplace");
    ui::Node& indicator = screen.addNode("loadshow");
    b.app->images.setProfileBox(ProfileBox::Background, box, &indicator);
    state.ResumeTiming();

    auto first = [&] {
      ui::Props slide;
      slide.x = 540;
      b.app->tween.to(screen, 60, slide, ui::Ease::QuintOut);
      b.app->images.PBLoad();
    };
    auto done = [&] { return b.files.exists("KELO/CachesImg/Profile/pb.img"); };
    std::vector<double> times = runFrames(b, 60, first, done);
    all.insert(all.end(), times.begin(), times.end());
    loaded = done() && bitmaps(box) == 1 ? 1 : 0;
  }
  report(state, all, loaded);
}
BENCHMARK(BM_FirstBackgroundFromServer)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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
