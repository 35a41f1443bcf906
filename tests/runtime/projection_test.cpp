// The picture projection against the raster engine drawing the same picture under the same
// transform, and the cases it leaves to the engine.
#include "projection.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace runtime {
namespace {

// Stripes of colour, a transparent column and a half-transparent band: what a filter or a
// premultiplication slip would smear.
QImage stripedPicture(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division comes first, giving stripes 12 pixels wide that step the hue by 40 and
      // rows 20 high that step it by 90. At (30, 45) that is 2 * 40 + 2 * 90 = 260.
      QColor c = QColor::fromHsv((x / 12 * 40 + y / 20 * 90) % 360, 220, 240);
      // One column of ten pixels in every seventy is clear, starting with x 30 to 39.
      if (x / 10 % 7 == 3) c = Qt::transparent;
      // At a height of 200 the band covers rows 101 to 115. It is applied last, so within it the
      // clear columns become half-transparent black.
      if (y > h / 2 && y < h / 2 + 16) c.setAlpha(110);
      image.setPixelColor(x, y, c);
    }
  }
  return image;
}

QImage byEngine(const QImage& picture, const QTransform& t, QSize size) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and whatever the picture does not cover has to compare as
  // clear.
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  p.setTransform(t);
  p.drawImage(QPointF(0, 0), picture);
  return out;
}

int largestChannelDiff(QRgb a, QRgb b) {
  // Alpha counts like a colour, so a difference in edge coverage shows even where the colours
  // agree.
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                   std::abs(qAlpha(a) - qAlpha(b))});
}

struct Turn {
  const char* name;
  QTransform t;
};

QTransform turned(double aboutY, double aboutX, double scale, QPointF at) {
  QTransform t;
  // QTransform applies the last call to a point first: the centre of a 300 x 200 picture moves to
  // the origin, is scaled, turned about x, then about y, and lands on `at` whatever the angles.
  t.translate(at.x(), at.y());
  t.rotate(aboutY, Qt::YAxis);
  t.rotate(aboutX, Qt::XAxis);
  t.scale(scale, scale);
  t.translate(-150, -100);
  return t;
}

TEST(Projection, MatchesTheRasterEngineWithinAntiAliasing) {
  const QImage picture = stripedPicture(300, 200);
  const QSize size(360, 280);
  // The in-plane case appends its rotation to turned(), so it acts on the picture first, about its
  // top left corner rather than its centre.
  const Turn turns[] = {
      {"a card's tilt", turned(27, 0, 0.75, {180, 140})},
      {"turned the other way and about x", turned(-35, 12, 0.8, {180, 140})},
      {"steeply turned", turned(60, 0, 1, {180, 140})},
      {"nearly edge-on", turned(80, 0, 1, {180, 140})},
      {"mirrored, past a quarter turn", turned(150, 0, 0.9, {180, 140})},
      {"flat, enlarged", QTransform::fromScale(1.3, 1.1)},
      {"turned in the plane", turned(0, 0, 1, {180, 140}).rotate(20)},
      {"reaching past the target's edges", turned(20, 0, 1.6, {60, 40})},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.name);
    const QImage expected = byEngine(picture, turn.t, size);
    QImage actual(size, QImage::Format_ARGB32_Premultiplied);
    actual.fill(Qt::transparent);
    ASSERT_TRUE(projectPicture(actual, picture, turn.t));
    int inked = 0, apart = 0, farApart = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const int d = largestChannelDiff(actual.pixel(x, y), expected.pixel(x, y));
        // The comparisons add 0 or 1, so these are pixel counts; a pixel that is far apart is
        // counted in `apart` as well.
        inked += qAlpha(expected.pixel(x, y)) > 0;
        apart += d > 32;
        farApart += d > 96;
      }
    }
    // Two blank images would agree perfectly, so the engine must have drawn something for the
    // comparison to mean anything.
    ASSERT_GT(inked, 0);
    // Filters round differently and edges are covered by another rule; nothing moves.
    EXPECT_LE(apart, inked / 200) << "of " << inked;
    // The looser bound scales with the drawn area, 300 pixels for 60000 inked, while this one
    // stays fixed so that a few grossly wrong pixels cannot hide in a large picture.
    EXPECT_LE(farApart, 4);
  }
}

TEST(Projection, LeavesToTheEngineWhatItCannotDraw) {
  const QImage picture = stripedPicture(300, 200);
  QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  // A corner behind the eye.
  QTransform behind(1, 0, 0.01, 0, 1, 0, 0, 0, 1);
  // The divisor is 0.01 * x + 1 and the shift is applied first: the left corners get 0.01 * -400 +
  // 1 = -3, the right ones 0, so none lies in front of the eye.
  EXPECT_FALSE(projectPicture(target, picture, behind.translate(-400, 0)));
  // This matrix sends every point to the origin and has no inverse, so no target pixel can be
  // traced back to the picture.
  EXPECT_FALSE(projectPicture(target, picture, QTransform(0, 0, 0, 0, 0, 0, 0, 0, 1)));
  // Target and picture must both be premultiplied ARGB32; each is given a wrong format in turn
  // under the identity, so that only the format can be the reason for refusal.
  QImage otherFormat(200, 200, QImage::Format_RGB32);
  EXPECT_FALSE(projectPicture(otherFormat, picture, QTransform()));
  EXPECT_FALSE(projectPicture(target, picture.convertToFormat(QImage::Format_ARGB32), QTransform()));
  // A refusal must come before anything is painted, so that the engine can still draw onto an
  // untouched target.
  EXPECT_EQ(target, [] {
    QImage clear(200, 200, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    return clear;
  }());
}

TEST(Projection, APictureWhollyOffTheTargetLeavesItAlone) {
  const QImage picture = stripedPicture(300, 200);
  QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::transparent);
  const QImage clear = target;
  // True here means that nothing is left for the engine to do. At 500 the picture starts beyond
  // the 200 wide target, and at (-400, -300) it ends at (-100, -100).
  EXPECT_TRUE(projectPicture(target, picture, QTransform::fromTranslate(500, 500)));
  EXPECT_TRUE(projectPicture(target, picture, QTransform::fromTranslate(-400, -300)));
  EXPECT_EQ(target, clear);
}

}  // namespace
}  // namespace runtime
