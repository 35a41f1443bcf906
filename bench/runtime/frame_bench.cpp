// One display frame of a representative 1080 x 1920 screen: tween step plus render, beside a
// plain full-frame fill measured in the same run. Reports median and p99 in milliseconds.
#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <vector>

#include "common/frame_times.h"
#include "platform/display/stage.h"
#include "qt_image.h"
#include "renderer.h"

namespace {

using kelo::bench::percentile;
using kelo::bench::reportFrames;

// Builds a synthetic screen, then times two loops over it: one advances the stage and renders it,
// the other only floods an image of the same size. Each loop keeps one steady-clock sample per
// iteration and hands the list to reportFrames, so single slow frames stay visible instead of
// vanishing into the library's mean. The parts mask passed as benchmark argument picks which
// groups of nodes exist. A QGuiApplication is created before the benchmarks run.
constexpr int kW = 1080, kH = 1920;

// The picture is computed, so runs need no image file, and the seed makes each one different. For
// seed 1, pixel (2, 1) gets red 6 + 40 = 46, green 2 + 17 = 19 and blue 3 + 9 = 12; the mask wraps
// larger sums into a byte.
platform::ImagePtr photo(int seed) {
  QImage q(300, 385, QImage::Format_ARGB32);
  for (int y = 0; y < q.height(); ++y)
    for (int x = 0; x < q.width(); ++x)
      q.setPixel(x, y, qRgb((x * 3 + seed * 40) & 255, (y * 2 + seed * 17) & 255, ((x ^ y) + seed * 9) & 255));
  return runtime::imageFromQImage(q);
}

// A dashboard-like screen: 40 rounded tiles, 60 text runs in Latin and Thai, 10 photos
// drawn scaled; the tile holder glides as if the screen were settling.
enum Parts { kTiles = 1, kTexts = 2, kPhotos = 4, kAll = 7 };

void buildScreen(ui::Stage& stage, int parts = kAll) {
  stage.resize(kW, kH);
  stage.fieldOfView = 15;
  stage.projectionCenter = {540, 960};
  ui::Node& root = stage.root();
  root.addNode("bg").addRect({0, 0, kW, kH}, ui::Color::rgb(0xF2F2F2));
  ui::Node& holder = root.addNode("holder");
  for (int i = 0; i < 40 && (parts & kTiles); ++i) {
    ui::Node& tile = holder.addNode("tile" + std::to_string(i));
    // Even indexes fill the left column, odd ones the right: tile 3 lands at x 550, y 132. The
    // last row starts at 1788 and ends at 1872, still on the screen.
    tile.x = 20.0f + (i % 2) * 530;
    tile.y = 40.0f + (i / 2) * 92;
    ui::Shape& s = tile.addRect({0, 0, 510, 84}, ui::Color::rgb(0xFFFFFF), 24);
    s.stroke = ui::Color::rgb(0xE0E0E0);
    s.strokeWidth = 2;
  }
  for (int i = 0; i < 60 && (parts & kTexts); ++i) {
    ui::Node& t = holder.addNode("txt" + std::to_string(i));
    t.x = 40.0f + (i % 2) * 530;
    t.y = 50.0f + (i / 2) * 61;
    const std::string text =
        i % 2 ? "การเข้าเรียน " + std::to_string(i) + " ครั้ง" : "Attendance " + std::to_string(i) + " days";
    t.addText(text, {0, 0, 460, 50}, 34, ui::Color::rgb(0x333333), i % 3 ? ui::Align::Left : ui::Align::Center,
              i % 4 ? ui::FontRole::Regular : ui::FontRole::Bold);
  }
  for (int i = 0; i < 10 && (parts & kPhotos); ++i) {
    ui::Node& p = root.addNode("photo" + std::to_string(i));
    p.addBitmap(photo(i));
    p.x = 30.0f + (i % 5) * 205;
    p.y = 1450.0f + (i / 5) * 240;
    // A 300 x 385 photo shrinks to about 174 x 223, which fits the 205 x 240 grid without overlap.
    p.scaleX = p.scaleY = 0.58f;
  }
  ui::Props glide;
  glide.y = -400.0f;
  // Tiles and texts hang under the holder and move with it; background and photos belong to the
  // root.
  stage.tweener().to(holder, 1'000'000, glide, ui::Ease::Linear);
}

void BM_FrameTweenAndRender(benchmark::State& state) {
  ui::Stage stage;
  buildScreen(stage, static_cast<int>(state.range(0)));
  runtime::Renderer renderer;
  renderer.warmFonts();
  QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
  stage.frame();
  renderer.render(target, stage);  // first frame lays out texts and scales photos
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    stage.frame();
    renderer.render(target, stage);
    stage.clearDirty();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(target.constBits());
  }
  reportFrames(state, ms);
}
// Argument: the parts drawn (7 the whole screen; 1 tiles, 2 texts, 4 photos alone).
BENCHMARK(BM_FrameTweenAndRender)
    ->Arg(kAll)
    ->Arg(kTiles)
    ->Arg(kTexts)
    ->Arg(kPhotos)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_FullFrameFill(benchmark::State& state) {
  QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  int shade = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&target);
    // The blue value changes from one iteration to the next, wrapping after 255.
    p.fillRect(target.rect(), QColor(0xF0, 0xF0, (shade++) & 255));
    // Ending the painter before the second clock reading keeps its finishing work inside the
    // sample.
    p.end();
    const auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    benchmark::DoNotOptimize(target.constBits());
  }
  reportFrames(state, ms);
}
BENCHMARK(BM_FullFrameFill)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // Must precede the application object, which picks its platform plugin on construction.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
