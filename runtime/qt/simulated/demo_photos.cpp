// Demo photos: drawn scenes saved as JPEG, with an EXIF orientation where asked.
#include "demo_photos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace runtime {
namespace {

// Paints scenes from a few proportions and a seed, compresses them to JPEG in memory and writes
// them to a directory. writeDemoPhotos drives the sequence: drawScene paints with colours from
// shade, jpegOf encodes, withExifOrientation optionally inserts a tag into the encoded bytes, and
// writeFile stores the result. The same size and seed lead to the same colours and layout, as
// nothing here is random.
QByteArray jpegOf(const QImage& image, int quality = 88) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return bytes;
}

// A short write counts as a failure, not just a file that can't be opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Mixes seed and i in unsigned arithmetic, where overflow wraps by definition. The hue lies in
// base to base + spread - 1, modulo 360, so spread must be above zero. With seed 0, i 1, base 195
// and spread 30, v is 158, giving hue 203, saturation 198 and value 170.
QColor shade(unsigned seed, int i, int base, int spread) {
  const unsigned v = (seed * 2654435761u + static_cast<unsigned>(i) * 40503u) >> 8;
  return QColor::fromHsv((base + static_cast<int>(v % static_cast<unsigned>(spread))) % 360, 120 + (v % 80),
                         170 + (v >> 8) % 70);
}

}  // namespace

QByteArray withExifOrientation(const QByteArray& jpeg, int code) {
  // Without the JPEG start marker there is no known place for the block, so the bytes go back
  // unchanged.
  if (jpeg.size() < 2 || static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8)
    return jpeg;
  // "Exif", a big-endian TIFF header and one IFD entry: Orientation (0x0112), SHORT, 1 value.
  const char tiff[] = {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 0x2A, 0, 0, 0,
                       8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,    1, 0, static_cast<char>(code),
                       0,   0,   0,   0,    0,    0};
  QByteArray app1;
  // The segment length counts its own two bytes but not the marker before it: 32 bytes of data
  // give 34, stored high byte first as 0x00 0x22.
  const int length = static_cast<int>(sizeof(tiff)) + 2;
  app1.append(static_cast<char>(0xFF));
  app1.append(static_cast<char>(0xE1));
  app1.append(static_cast<char>(length >> 8));
  app1.append(static_cast<char>(length & 0xFF));
  app1.append(tiff, sizeof(tiff));
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

QImage drawScene(int width, int height, unsigned seed) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = width, h = height;
  QLinearGradient sky(0, 0, 0, h * 0.6);
  sky.setColorAt(0, shade(seed, 1, 195, 30).darker(115));
  sky.setColorAt(1, shade(seed, 2, 30, 30).lighter(140));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 170));
  p.drawEllipse(QPointF(w * 0.78, h * 0.2), w * 0.07, w * 0.07);
  // Hills are painted from back to front, each covering the one before. Their tops start at 0.48,
  // 0.58 and 0.68 of the height, and the darkening factor goes 100, 118, 136, where 100 leaves the
  // colour as it is.
  for (int i = 0; i < 3; ++i) {
    QPainterPath hill;
    const qreal top = h * (0.48 + 0.1 * i);
    hill.moveTo(0, h);
    hill.lineTo(0, top);
    hill.cubicTo(w * 0.3, top - h * 0.12, w * 0.6, top + h * 0.1, w, top - h * 0.05);
    hill.lineTo(w, h);
    p.setBrush(shade(seed, 3 + i, 90, 40).darker(100 + 18 * i));
    p.drawPath(hill);
  }
  // The school: a red-roofed building with windows.
  const QRectF school(w * 0.18, h * 0.5, w * 0.36, h * 0.22);
  p.setBrush(QColor(245, 240, 230));
  p.drawRect(school);
  p.setBrush(QColor(0xB5, 0x3C, 0x3C));
  p.drawPolygon(QPolygonF({QPointF(school.left() - w * 0.02, school.top()), QPointF(school.center().x(), h * 0.38),
                           QPointF(school.right() + w * 0.02, school.top())}));
  p.setBrush(QColor(90, 120, 160));
  // Offsets are fractions of the building: the last column spans 0.82 to 0.92 of its width and the
  // lower row 0.57 to 0.82 of its height, so the windows stay inside the walls.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 5; ++c) {
      p.drawRect(QRectF(school.left() + school.width() * (0.06 + 0.19 * c),
                        school.top() + school.height() * (0.15 + 0.42 * r), school.width() * 0.1,
                        school.height() * 0.25));
    }
  }
  // A tree.
  p.setBrush(QColor(110, 80, 50));
  p.drawRect(QRectF(w * 0.7, h * 0.55, w * 0.02, h * 0.18));
  p.setBrush(shade(seed, 9, 100, 30).darker(130));
  p.drawEllipse(QPointF(w * 0.71, h * 0.52), w * 0.07, h * 0.09);
  return image;
}

std::vector<QString> writeDemoPhotos(const QString& dir) {
  QDir().mkpath(dir);
  std::vector<QString> written;
  auto save = [&](const QString& name, const QByteArray& bytes) {
    const QString path = dir + "/" + name;
    if (!writeFile(path, bytes)) return false;
    written.push_back(path);
    return true;
  };
  // A portrait photo stored as a phone stores it: landscape pixels turned a quarter
  // anticlockwise, with orientation 6 to stand it upright again.
  const QImage portrait = drawScene(1500, 2000, 7);
  // The quarter turn makes the 1500 by 2000 drawing a 2000 by 1500 image.
  const QImage stored = portrait.transformed(QTransform().rotate(-90));
  // The chain stops at the first failed write. Files saved before it stay on disk, although the
  // returned list is then empty.
  const bool ok = save("01-portrait-exif6.jpg", withExifOrientation(jpegOf(stored), 6)) &&
                  save("02-schoolyard.jpg", jpegOf(drawScene(1600, 1200, 3))) &&
                  save("03-camera-12mp.jpg", jpegOf(drawScene(4000, 3000, 11), 90)) &&
                  save("04-square.jpg", jpegOf(drawScene(1200, 1200, 19)));
  return ok ? written : std::vector<QString>{};
}

}  // namespace runtime
