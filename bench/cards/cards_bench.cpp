// The card screen built from a cached reply of 3 cards x 3 pages x 31 days of items (goal
// 5 ms), and the frames of a page swipe at 1080 x 1920 with the runtime's renderer and the
// real QR encoder (goal: median 4 ms, p99 8.3 ms). Reports median and p99 in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/kelo_app.h"
#include "cards/card_graph.h"
#include "cards/card_view.h"
#include "cards/cards.h"
#include "server/caches.h"
#include "support/harness.h"
#include "support/main_screens.h"
#include "wire/split.h"

#ifdef KELO_BENCH_RENDERER
#include <QGuiApplication>
#include <QImage>

#include "common/bench_main.h"
#include "common/frame_times.h"
#include "qr_encoder.h"
#include "renderer.h"
#endif

namespace kelo::bench {
namespace {

constexpr int kW = 1080, kH = 1920;

// A month of 31 days, each with three items.
std::string month(int m) {
  std::string page = "Month " + std::to_string(m) + ",Canteen spending,61.5,1906.5,300,31 days";
  const char* items[] = {"Chicken rice", "Thai iced tea", "Papaya salad"};
  for (int d = 1; d <= 31; ++d) {
    page += "|" + std::to_string(d) + ",Mon,3 items," + (d % 7 ? "0" : "300") + ",-" + std::to_string(40 + d);
    for (int k = 0; k < 3; ++k) {
      page += ",1" + std::to_string(k) + ":0" + std::to_string(d % 10) + "," + std::to_string(3 + k) + "," + items[k] +
              "," + std::to_string(10 + 5 * k) + ".5";
    }
  }
  return page;
}

std::string cachedReply() {
  const std::vector<std::string> cards = {"Miss Suda Rakdee¯Kelo School¯M.3/2-15|512|1234.5|2",
                                          "Mr Chai Dee Jaidee¯Teacher¯|T00123|1000|3", "Mrs Malee Sukjai¯¯|G77|0|5"};
  std::vector<std::string> list = {"0", "Last updated 24 Dec 2026 10:15"};
  std::vector<std::string> blocks;
  for (const std::string& c : cards) {
    list.push_back(c);
    blocks.push_back(wire::join({month(10), month(11), month(12)}, "¦"));
  }
  return wire::join(list, "¦") + "→" + wire::join(blocks, "█");
}

#ifdef KELO_BENCH_RENDERER
using QrEncoderUsed = runtime::QrCodeEncoder;
#else
using QrEncoderUsed = test::FakeQrEncoder;
#endif

// The app at rest on the card screen, drawn from its cache.
struct CardScreen {
  CardScreen() : ports(fake.portsWith(qr)) {
    fake.device.width = kW;
    fake.device.height = kH;
    stage.resize(kW, kH);
    app = std::make_unique<KeloApp>(ports, stage, test::Harness::testBuild());
    test::restOnMainScreens(app->shell, kW, kH, 2, 0);  // offline: the cache is drawn whatever its age
    // Item icons and photos come from the server once and from the image cache after.
    platform::Image icon;
    icon.width = icon.height = 80;
    icon.pixels.assign(80 * 80 * 4, 200);
    const std::string png = test::FakeImageCodec::encodePngNow(icon);
    fake.http.responder = [png](const test::HttpRequest& r) -> std::optional<platform::HttpResult> {
      if (r.kind != test::HttpRequest::Kind::Get) return std::nullopt;
      return platform::HttpResult{200, png, {}};
    };
    test::cacheReply(app->shell, "card", cachedReply());
    app->cards.CARDFILE();
    settle(61);
  }
  void settle(int frames) {
    for (int i = 0; i < frames; ++i) {
      stage.frame();
      drain();
    }
  }
  void drain() {
    while (fake.events.drain() > 0) {
    }
  }
  test::FakePlatform fake;
  QrEncoderUsed qr;
  platform::Platform ports;
  ui::Stage stage;
  std::unique_ptr<KeloApp> app;
};

void BM_CardBuildFromCache(benchmark::State& state) {
  CardScreen s;
  for (auto _ : state) {
    s.app->cards.CARDFILE();
    benchmark::DoNotOptimize(s.app->cards.view().boxes().size());
    // The pictures asked for arrive between frames, as on the device.
    state.PauseTiming();
    s.drain();
    state.ResumeTiming();
  }
  state.counters["boxes"] = static_cast<double>(s.app->cards.view().boxes().size());
  state.counters["pages"] = static_cast<double>(s.app->cards.view().pages().size());
}
BENCHMARK(BM_CardBuildFromCache)->Unit(benchmark::kMillisecond);

#ifdef KELO_BENCH_RENDERER
// Swipes the page strip one page left and back right, each frame drawn; every frame's time
// (input, tweens, render) is one sample.
void BM_CardPageSwipeFrames(benchmark::State& state) {
  CardScreen s;
  runtime::Renderer renderer;
  renderer.warmFonts();
  QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
  renderer.render(target, s.stage);
  std::vector<double> ms;
  float dx = -24;
  for (auto _ : state) {
    const cardgraph& page = *s.app->cards.view().pages()[static_cast<size_t>(s.app->cards.nowon)];
    const ui::Rect r = page.darea.stageBounds();
    const float x0 = r.x + r.w / 2, y0 = r.y + r.h / 2;
    for (int f = 0; f <= 56; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      if (f == 0) s.stage.pointerDown(x0, y0);
      if (f >= 1 && f <= 10) s.stage.pointerMove(x0 + dx * static_cast<float>(f), y0);
      if (f == 11) s.stage.pointerUp(x0 + dx * 10, y0);
      s.drain();
      s.stage.frame();
      renderer.render(target, s.stage);
      s.stage.clearDirty();
      const auto t1 = std::chrono::steady_clock::now();
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      benchmark::DoNotOptimize(target.constBits());
    }
    dx = -dx;
  }
  reportFrames(state, ms);
}
BENCHMARK(BM_CardPageSwipeFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

}  // namespace
}  // namespace kelo::bench

KELO_BENCH_MAIN()
