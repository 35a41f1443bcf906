// Frames of the real dashboard: its tilted cards with faces and QR codes, masks, a fade in
// progress and a live drag that moves the content every frame, drawn by the runtime's
// renderer beside a naive QPainter walk of the same tree and a plain full-frame image copy,
// all in one run. Arguments: width, height, linked cards.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/kelo_app.h"
#include "common/frame_times.h"
#include "dashboard/dash_box_main.h"
#include "dashboard/dashboard.h"
#include "dashboard_board.h"
#include "platform/display/stage.h"
#include "platform/platform.h"
#include "qt_image.h"
#include "renderer.h"
#include "shell/app_shell.h"
#include "shell/menu.h"

namespace kelo::bench {
namespace {

// The dashboard under a finger: the tile holder follows a drag of 1 px a frame up and down,
// and the offline banner fades in and out over it.
struct LiveBoard {
  LiveBoard(int w, int h, int cards) : b(w, h, cards), target(w, h, QImage::Format_ARGB32_Premultiplied) {
    banner().visible = true;
    banner().y = b.app->shell.TOPH;
  }
  ui::Node& banner() { return b.app->shell.nonet; }
  void step() {
    ++n;
    b.app->dashboard.holder.y = -static_cast<float>(n % 400 < 200 ? n % 200 : 200 - n % 200);
    banner().alpha = 0.3f + 0.6f * static_cast<float>(n % 60) / 60;
    b.stage.frame();
  }
  // One frame as the app draws it, in milliseconds.
  double timedFrame(runtime::Renderer& renderer) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    renderer.render(target, b.stage);
    b.stage.clearDirty();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(target.constBits());
    return ms;
  }
  Board b;
  QImage target;
  int n = 0;
};

QColor qcolor(ui::Color c) { return QColor(c.r, c.g, c.b, c.a); }

// The baseline: every node's content drawn straight with QPainter every frame: no culling,
// no caches, the perspective of a tilted node as its projected transform.
void naiveNode(QPainter& p, const ui::Node& node, const QTransform& parent, float opacity, const ui::Stage& stage,
               bool asFace = false) {
  if (!node.visible || node.alpha <= 0) return;
  const QTransform t = asFace ? parent : runtime::Renderer::nodeTransform(node, parent, stage);
  const float o = opacity * std::min<float>(1.0f, node.alpha);
  p.save();
  p.setTransform(t);
  if (const ui::Node* mask = node.mask()) {
    QPainterPath clip;
    for (const ui::Drawable& d : mask->content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) clip.addRect(QRectF(s->rect.x, s->rect.y, s->rect.w, s->rect.h));
    }
    p.setClipPath(clip, Qt::IntersectClip);
  }
  p.setOpacity(o);
  for (const ui::Drawable& d : node.content) {
    if (const auto* s = std::get_if<ui::Shape>(&d)) {
      p.setPen(s->strokeWidth > 0 ? QPen(qcolor(s->stroke), s->strokeWidth) : QPen(Qt::NoPen));
      p.setBrush(qcolor(s->fill));
      const QRectF r(s->rect.x, s->rect.y, s->rect.w, s->rect.h);
      if (s->kind == ui::ShapeKind::Ellipse) {
        p.drawEllipse(r);
      } else if (s->kind == ui::ShapeKind::Polygon) {
        QPolygonF poly;
        for (const ui::Point& pt : s->points) poly << QPointF(pt.x, pt.y);
        p.drawPolygon(poly);
      } else {
        p.drawRoundedRect(r, s->radius, s->radius);
      }
    } else if (const auto* text = std::get_if<ui::Text>(&d)) {
      p.setPen(qcolor(text->color));
      p.setFont(runtime::Renderer::font(text->role, text->size));
      p.drawText(QRectF(text->box.x, text->box.y, text->box.w, text->box.h),
                 (text->align == ui::Align::Center  ? Qt::AlignHCenter
                  : text->align == ui::Align::Right ? Qt::AlignRight
                                                    : Qt::AlignLeft) |
                     Qt::AlignVCenter,
                 QString::fromStdString(text->text));
    } else if (const auto* bitmap = std::get_if<ui::Bitmap>(&d); bitmap && bitmap->image) {
      const ui::Rect box = bitmap->box();
      p.drawImage(QRectF(box.x, box.y, box.w, box.h), runtime::qImageOf(*bitmap->image));
    }
  }
  if (const ui::Node* face = node.shownFace()) naiveNode(p, *face, t, o, stage, true);
  for (const auto& c : node.children()) naiveNode(p, *c, t, o, stage);
  p.restore();
}

void BM_DashboardFrame(benchmark::State& state) {
  LiveBoard live(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  runtime::Renderer renderer;
  renderer.warmFonts();
  live.step();
  renderer.render(live.target, live.b.stage);
  std::vector<double> ms;
  for (auto _ : state) ms.push_back(live.timedFrame(renderer));
  reportFrames(state, ms);
}

// Frames of a dashboard with many linked cards (all but the first two off-screen) against the
// 2-card dashboard, in interleaved rounds so that both meet the same machine: each iteration
// draws a round of frames on either board, the order turning each round. "to_two" is the
// median over rounds of the ratio of their median frames.
void BM_DashboardFrameAgainstTwoCards(benchmark::State& state) {
  constexpr int kFramesARound = 30;
  LiveBoard many(1080, 1920, static_cast<int>(state.range(0)));
  LiveBoard two(1080, 1920, 2);
  runtime::Renderer manyRenderer, twoRenderer;
  manyRenderer.warmFonts();
  twoRenderer.warmFonts();
  auto round = [](LiveBoard& live, runtime::Renderer& renderer, std::vector<double>& all) {
    std::vector<double> ms;
    for (int i = 0; i < kFramesARound; ++i) ms.push_back(live.timedFrame(renderer));
    all.insert(all.end(), ms.begin(), ms.end());
    return percentile(ms, 0.5);
  };
  std::vector<double> manyMs, twoMs, ratios;
  round(many, manyRenderer, manyMs);
  round(two, twoRenderer, twoMs);
  manyMs.clear();
  twoMs.clear();
  bool manyFirst = false;
  for (auto _ : state) {
    manyFirst = !manyFirst;
    const double first = manyFirst ? round(many, manyRenderer, manyMs) : round(two, twoRenderer, twoMs);
    const double second = manyFirst ? round(two, twoRenderer, twoMs) : round(many, manyRenderer, manyMs);
    ratios.push_back(manyFirst ? first / second : second / first);
  }
  state.counters["median_ms"] = percentile(manyMs, 0.5);
  state.counters["two_median_ms"] = percentile(twoMs, 0.5);
  state.counters["to_two"] = percentile(ratios, 0.5);
}
BENCHMARK(BM_DashboardFrameAgainstTwoCards)
    ->ArgName("cards")
    ->Arg(10)
    ->Arg(50)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

void BM_DashboardFrameNaive(benchmark::State& state) {
  LiveBoard live(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    live.step();
    QPainter p(&live.target);
    p.fillRect(live.target.rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    naiveNode(p, live.b.stage.root(), QTransform(), 1.0f, live.b.stage);
    p.end();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(live.target.constBits());
  }
  reportFrames(state, ms);
}

// A plain copy of a full-frame picture onto the frame: the floor any frame stands on.
void BM_FullFrameCopy(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  QImage source(w, h, QImage::Format_ARGB32_Premultiplied);
  source.fill(QColor(0xF2, 0xF2, 0xF4));
  QImage target(w, h, QImage::Format_ARGB32_Premultiplied);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    QPainter p(&target);
    p.drawImage(0, 0, source);
    p.end();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(target.constBits());
  }
  reportFrames(state, ms);
}

// The launch screen fading out at start-up as the app runs it (`CLEARfs`): every screen has
// left and the chrome is in place under it (the dashboard opens once the fade has ended).
// Every frame of the fade is timed, round after round.
void BM_LaunchFadeFrame(benchmark::State& state) {
  constexpr int kSettleFrames = 600;
  Board b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
  AppShell& a = b.app->shell;
  ui::Node& launch = a.firstscreen;
  runtime::Renderer renderer;
  renderer.warmFonts();
  QImage target(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                QImage::Format_ARGB32_Premultiplied);
  auto frame = [&] {
    const auto t0 = std::chrono::steady_clock::now();
    b.stage.frame();
    while (b.fake.events.drain() > 0) {
    }
    renderer.render(target, b.stage);
    b.stage.clearDirty();
    benchmark::DoNotOptimize(target.constBits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  };
  // As at start-up: the launch screen on top from the first frame, no screen shown under it
  // and none opened yet (the last fade opened the dashboard).
  auto startFade = [&] {
    launch.visible = true;
    launch.alpha = 1;
    a.menu.ALLOUT();
    for (int i = 0; i < kSettleFrames && a.stage.tweener().running() > 0; ++i) frame();
    a.tmpnowM = -1;
    a.call("CLEARfs");
  };
  // The layout that start-up runs takes the scale from the density the app settled on.
  a.DPI = a.platform.device.dpi();
  std::vector<double> ms;
  startFade();
  for (auto _ : state) {
    ms.push_back(frame());
    if (!launch.visible) startFade();
  }
  reportFrames(state, ms);
  state.counters["max_ms"] = percentile(ms, 1.0);
}
BENCHMARK(BM_LaunchFadeFrame)
    ->ArgNames({"w", "h"})
    ->Args({1080, 1920})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void frameArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "cards"});
  b->Args({1080, 1920, 2})->Args({1125, 2436, 2});
  b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}
BENCHMARK(BM_DashboardFrame)->Apply(frameArgs);
BENCHMARK(BM_DashboardFrameNaive)->Apply(frameArgs);
BENCHMARK(BM_FullFrameCopy)
    ->ArgNames({"w", "h"})
    ->Args({1080, 1920})
    ->Args({1125, 2436})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
}  // namespace kelo::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
