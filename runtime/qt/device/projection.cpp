#include "projection.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace runtime {
namespace {

// x weighed a and y weighed b, out of 256, channel by channel (two channels a step).
inline std::uint32_t mix(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
  const std::uint32_t rb = (((x & 0xff00ffu) * a + (y & 0xff00ffu) * b) >> 8) & 0xff00ffu;
  const std::uint32_t ag = (((x >> 8) & 0xff00ffu) * a + ((y >> 8) & 0xff00ffu) * b) & 0xff00ff00u;
  return rb | ag;
}

inline std::uint32_t scaled(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t rb = (((x & 0xff00ffu) * a) >> 8) & 0xff00ffu;
  const std::uint32_t ag = (((x >> 8) & 0xff00ffu) * a) & 0xff00ff00u;
  return rb | ag;
}

using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Bytes4 = std::uint8_t __attribute__((vector_size(4)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
using Lanes4 = std::uint16_t __attribute__((vector_size(8)));

// The picture's colour between the pixel pairs at r0 and r1 (the row below), dx and dy out of
// 256 from the left and upper pixels; the channels of all four pixels a step.
inline std::uint32_t between(const std::uint32_t* r0, const std::uint32_t* r1, std::uint16_t dx, std::uint16_t dy) {
  Bytes8 upperPair, lowerPair;
  std::memcpy(&upperPair, r0, sizeof upperPair);
  std::memcpy(&lowerPair, r1, sizeof lowerPair);
  const Lanes8 pair = (__builtin_convertvector(upperPair, Lanes8) * static_cast<std::uint16_t>(256 - dy) +
                       __builtin_convertvector(lowerPair, Lanes8) * dy) >>
                      8;
  const Lanes4 left = __builtin_shufflevector(pair, pair, 0, 1, 2, 3);
  const Lanes4 right = __builtin_shufflevector(pair, pair, 4, 5, 6, 7);
  const Bytes4 mixed = __builtin_convertvector((left * static_cast<std::uint16_t>(256 - dx) + right * dx) >> 8, Bytes4);
  std::uint32_t colour;
  std::memcpy(&colour, &mixed, sizeof colour);
  return colour;
}

// Pixels between exact perspective divisions along a row, at most, and how far (in 1/65536
// of a picture pixel) the straight line between two of them may stray from the exact points.
constexpr int kRun = 16;
constexpr std::int64_t kRunStray = 65536 / 16;
// Rows from which a projection is worth sharing with a second thread.
constexpr int kRowsToShare = 128;

// floor(v) for the small values met here (|v| far below 2^20).
inline int floorOf(double v) { return static_cast<int>(v + 1048576.0) - 1048576; }

// A side of the projected quad as a x + b y + c: the distance inside it, in pixels.
struct Side {
  double a = 0, b = 0, c = 0;
};

// A picture point in 1/65536ths of its pixels, from the pixels' centres.
struct Point {
  std::int64_t u = 0, v = 0;
};

// One picture projected onto one target: set up once, then drawn by bands of rows.
class Projector {
 public:
  Projector(QImage& target, const QImage& picture) : target_(target), picture_(picture) {}
  // False where the projection cannot be drawn; `empty` when it covers no pixel.
  bool setUp(const QTransform& toTarget, bool& empty);
  void drawRows(int first, int last) const {
    for (int py = first; py <= last; ++py) drawRow(py);
  }
  int top = 0, bottom = -1;

 private:
  // The pixels of a row whose centres lie where every side's distance plus `reach` is
  // positive, [from, to]; empty when from > to.
  void spanOf(double yc, double reach, int& from, int& to) const;
  void drawRow(int py) const;
  Point pointAt(double x, double yc) const;
  // The filtered colour at p, the picture's edges repeated beyond it.
  std::uint32_t edgeSample(Point p) const;

  QImage& target_;
  const QImage& picture_;
  QTransform inv_;
  std::array<Side, 4> sides_;
  int left_ = 0, right_ = -1;
  const std::uint32_t* pixels_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  int pw_ = 0, ph_ = 0;
};

bool Projector::setUp(const QTransform& toTarget, bool& empty) {
  empty = true;
  bool invertible = false;
  inv_ = toTarget.inverted(&invertible);
  if (!invertible) return false;
  const double w = picture_.width(), h = picture_.height();
  const std::array<QPointF, 4> from{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  std::array<QPointF, 4> corner;
  for (size_t i = 0; i < 4; ++i) {
    const double x = from[i].x(), y = from[i].y();
    const double cw = toTarget.m13() * x + toTarget.m23() * y + toTarget.m33();
    if (!(cw > 1e-9)) return false;
    corner[i] = QPointF((toTarget.m11() * x + toTarget.m21() * y + toTarget.m31()) / cw,
                        (toTarget.m12() * x + toTarget.m22() * y + toTarget.m32()) / cw);
    if (!(std::fabs(corner[i].x()) < 1e6 && std::fabs(corner[i].y()) < 1e6)) return false;
  }
  double twiceArea = 0;
  for (size_t i = 0; i < 4; ++i) {
    const QPointF& p = corner[i];
    const QPointF& q = corner[(i + 1) % 4];
    twiceArea += p.x() * q.y() - q.x() * p.y();
  }
  // Seen edge-on, the picture covers less than a pixel.
  if (std::fabs(twiceArea) < 1) return true;
  const double inward = twiceArea > 0 ? 1 : -1;
  for (size_t i = 0; i < 4; ++i) {
    const QPointF& p = corner[i];
    const QPointF d = corner[(i + 1) % 4] - p;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1e-9) {
      sides_[i] = Side{0, 0, 1e9};  // a corner the projection folds into its neighbour
      continue;
    }
    const double a = -d.y() * inward / length, b = d.x() * inward / length;
    sides_[i] = Side{a, b, -(a * p.x() + b * p.y())};
  }
  double minX = corner[0].x(), maxX = minX, minY = corner[0].y(), maxY = minY;
  for (const QPointF& p : corner) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  top = std::max(0, floorOf(minY) - 1);
  bottom = std::min(target_.height() - 1, floorOf(maxY) + 1);
  left_ = std::max(0, floorOf(minX) - 1);
  right_ = std::min(target_.width() - 1, floorOf(maxX) + 1);
  pixels_ = reinterpret_cast<const std::uint32_t*>(picture_.constBits());
  stride_ = picture_.bytesPerLine() / 4;
  pw_ = picture_.width();
  ph_ = picture_.height();
  empty = top > bottom || left_ > right_;
  return true;
}

void Projector::spanOf(double yc, double reach, int& from, int& to) const {
  double lo = left_, hi = right_ + 1;
  for (const Side& s : sides_) {
    const double rest = s.b * yc + s.c + reach;
    if (s.a > 1e-12) {
      lo = std::max(lo, -rest / s.a);
    } else if (s.a < -1e-12) {
      hi = std::min(hi, -rest / s.a);
    } else if (rest <= 0) {
      hi = lo;
    }
  }
  // Centres x + 0.5 within [lo, hi), kept inside the quad's box.
  from = std::max(left_, static_cast<int>(std::ceil(lo - 0.5)));
  to = std::min(right_, static_cast<int>(std::ceil(hi - 0.5)) - 1);
}

Point Projector::pointAt(double x, double yc) const {
  // Beyond the horizon (only ever outside the picture's edges) any point will do.
  const double q = std::max(1e-9, inv_.m13() * x + inv_.m23() * yc + inv_.m33());
  const double u = (inv_.m11() * x + inv_.m21() * yc + inv_.m31()) / q;
  const double v = (inv_.m12() * x + inv_.m22() * yc + inv_.m32()) / q;
  return Point{static_cast<std::int64_t>(std::floor((std::clamp(u, -2.0, pw_ + 2.0) - 0.5) * 65536)),
               static_cast<std::int64_t>(std::floor((std::clamp(v, -2.0, ph_ + 2.0) - 0.5) * 65536))};
}

std::uint32_t Projector::edgeSample(Point p) const {
  const int sx = static_cast<int>(p.u >> 16), sy = static_cast<int>(p.v >> 16);
  const auto dx = static_cast<std::uint32_t>((p.u >> 8) & 255), dy = static_cast<std::uint32_t>((p.v >> 8) & 255);
  const int x0 = std::clamp(sx, 0, pw_ - 1), x1 = std::clamp(sx + 1, 0, pw_ - 1);
  const std::uint32_t* r0 = pixels_ + stride_ * std::clamp(sy, 0, ph_ - 1);
  const std::uint32_t* r1 = pixels_ + stride_ * std::clamp(sy + 1, 0, ph_ - 1);
  return mix(mix(r0[x0], 256 - dx, r0[x1], dx), 256 - dy, mix(r1[x0], 256 - dx, r1[x1], dx), dy);
}

void Projector::drawRow(int py) const {
  const double yc = py + 0.5;
  int from = 0, to = -1, fullFrom = 0, fullTo = -1;
  spanOf(yc, 0.5, from, to);
  if (from > to) return;
  spanOf(yc, -0.5, fullFrom, fullTo);
  auto* row = reinterpret_cast<std::uint32_t*>(target_.scanLine(py));
  Point at = pointAt(from + 0.5, yc);
  for (int runFrom = from, runTo = from; runFrom <= to; runFrom = runTo + 1) {
    // Exact at the ends of a run and straight between: the run is halved until the point
    // halfway lies where the straight line puts it.
    Point end;
    for (int run = kRun;; run /= 2) {
      runTo = std::min(to, runFrom + run - 1);
      end = pointAt(runTo + 1.5, yc);
      const std::int64_t span = runTo + 1 - runFrom, half = span / 2;
      if (run == 1 || span < 3) break;
      const Point mid = pointAt(runFrom + half + 0.5, yc);
      if (std::abs(at.u + (end.u - at.u) * half / span - mid.u) <= kRunStray &&
          std::abs(at.v + (end.v - at.v) * half / span - mid.v) <= kRunStray)
        break;
    }
    const std::int64_t span = runTo + 1 - runFrom;
    const std::int64_t stepU = (end.u - at.u) / span, stepV = (end.v - at.v) / span;
    for (int px = runFrom; px <= runTo; ++px, at.u += stepU, at.v += stepV) {
      const int sx = static_cast<int>(at.u >> 16), sy = static_cast<int>(at.v >> 16);
      if (px >= fullFrom && px <= fullTo && sx >= 0 && sx < pw_ - 1 && sy >= 0 && sy < ph_ - 1) {
        const std::uint32_t* p = pixels_ + stride_ * sy + sx;
        row[px] = between(p, p + stride_, static_cast<std::uint16_t>((at.u >> 8) & 255),
                          static_cast<std::uint16_t>((at.v >> 8) & 255));
        continue;
      }
      std::uint32_t colour = edgeSample(at);
      if (px < fullFrom || px > fullTo) {
        const double cx = px + 0.5;
        double coverage = 1;
        for (const Side& s : sides_) coverage *= std::clamp(s.a * cx + s.b * yc + s.c + 0.5, 0.0, 1.0);
        const auto weight = static_cast<std::uint32_t>(coverage * 256 + 0.5);
        if (weight < 256) colour = scaled(colour, weight);
      }
      row[px] = colour;
    }
    at = end;
  }
}

}  // namespace

bool projectPicture(QImage& target, const QImage& picture, const QTransform& toTarget) {
  if (target.format() != QImage::Format_ARGB32_Premultiplied ||
      picture.format() != QImage::Format_ARGB32_Premultiplied || picture.isNull() || target.isNull())
    return false;
  Projector projector(target, picture);
  bool empty = true;
  if (!projector.setUp(toTarget, empty)) return false;
  if (empty) return true;
  // A large projection is shared with one pool thread, a band of rows each.
  const int top = projector.top, bottom = projector.bottom, middle = (top + bottom) / 2;
  QThreadPool* pool = QThreadPool::globalInstance();
  if (bottom - top >= kRowsToShare && pool->maxThreadCount() > 1 && !pool->contains(QThread::currentThread())) {
    QSemaphore done;
    pool->start([&] {
      projector.drawRows(top, middle);
      done.release();
    });
    projector.drawRows(middle + 1, bottom);
    done.acquire();
  } else {
    projector.drawRows(top, bottom);
  }
  return true;
}

}  // namespace runtime
