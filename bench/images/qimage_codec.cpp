// QImageCodec: the ImageCodec port on QImage, decoding and encoding on a thread pool and
// answering on the thread of the Qt event loop.
#include "qimage_codec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QThreadPool>
#include <QTransform>
#include <cstring>

namespace kelo::bench {
namespace {

template <typename Fn>
void onAppThread(Fn fn) {
  // Queued delivery makes fn run in a later turn of the application's event loop, so callers must
  // keep that loop running to get their answer.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

// A null source, such as a failed load, gives nullptr. Otherwise the pixels are copied, so the
// result doesn't depend on the source's buffer.
platform::ImagePtr fromQImage(const QImage& source) {
  if (source.isNull()) return nullptr;
  const QImage q = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  auto image = std::make_shared<platform::Image>();
  image->width = q.width();
  image->height = q.height();
  image->pixels.resize(static_cast<size_t>(q.width()) * q.height() * 4);
  // Rows are packed without gaps: at width 300, row 2 starts at byte 2 * 300 * 4 = 2400.
  for (int y = 0; y < q.height(); ++y) {
    std::memcpy(image->pixels.data() + static_cast<size_t>(y) * q.width() * 4, q.constScanLine(y),
                static_cast<size_t>(q.width()) * 4);
  }
  return image;
}

// The QImage borrows the pixels without copying them, so the image must outlive it and any QImage
// still sharing its buffer.
QImage toQImage(const platform::Image& image) {
  return QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace

platform::ImagePtr QImageCodec::decodeNow(const std::string& bytes) {
  QImage q;
  q.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return fromQImage(q);
}

// Returns an empty string when Qt can't write the format; quality -1 selects Qt's default.
std::string QImageCodec::encodeNow(const platform::Image& image, const char* format, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!toQImage(image).save(&buffer, format, quality)) return {};
  return std::string(out.constData(), static_cast<size_t>(out.size()));
}

// Jobs share the pool and may finish out of order, so answers needn't follow the order of the
// calls.
void QImageCodec::decode(std::string bytes, platform::ImageDone done) {
  QThreadPool::globalInstance()->start([bytes = std::move(bytes), done = std::move(done)] {
    platform::ImagePtr image = decodeNow(bytes);
    onAppThread([done, image] { done(image); });
  });
}

// The full path is built before the job starts, so the job doesn't use this codec or the caller's
// string.
void QImageCodec::decodeFile(const std::string& path, platform::ImageDone done) {
  const QString full = QString::fromStdString(documents_ + "/" + path);
  QThreadPool::globalInstance()->start([full, done = std::move(done)] {
    QImage q(full);
    platform::ImagePtr image = fromQImage(q);
    onAppThread([done, image] { done(image); });
  });
}

// A null image and a failed encoding both reach done as an empty string.
void QImageCodec::encodePng(platform::ImagePtr image, platform::BytesDone done) {
  QThreadPool::globalInstance()->start([image = std::move(image), done = std::move(done)] {
    std::string png = image ? encodeNow(*image, "PNG") : std::string();
    onAppThread([done, png = std::move(png)] { done(png); });
  });
}

// A quarter turn swaps the sides: 300 x 385 at 90 degrees becomes 385 x 300. A null image is
// answered with null.
void QImageCodec::rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) {
  QThreadPool::globalInstance()->start([image = std::move(image), degrees, done = std::move(done)] {
    platform::ImagePtr turned = image ? fromQImage(toQImage(*image).transformed(QTransform().rotate(degrees))) : nullptr;
    onAppThread([done, turned] { done(turned); });
  });
}

}  // namespace kelo::bench
