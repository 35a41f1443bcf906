// QtImageCodec: decode, encode and turn pictures; results always arrive as app events.
#include "qt_image_codec.h"

#include <algorithm>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <QThreadPool>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/image_crop.h"
#include "qt_image.h"

namespace runtime {

// A pool of its own: QImage and QPainter on the app thread split large work over the global
// pool and wait for it, so decodes queued there would stall the frame.
QtImageCodec::QtImageCodec(AppThread& thread, QtFiles& files) : thread_(thread), files_(files) {
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

QtImageCodec::~QtImageCodec() { pool_.waitForDone(); }

template <typename Result>
void QtImageCodec::run(bool big, std::function<Result()> work, std::function<void(Result)> finish) {
  if (!big) {
    Result r = work();
    thread_.post([r = std::move(r), finish = std::move(finish)] { finish(r); });
    return;
  }
  AppThread* thread = &thread_;
  (void)QtConcurrent::run(&pool_, [thread, work = std::move(work), finish = std::move(finish)]() mutable {
    Result r = work();
    thread->post([r = std::move(r), finish = std::move(finish)] { finish(r); });
  });
}

platform::ImagePtr QtImageCodec::decodeNow(const std::string& bytes) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A phone photo uploaded as taken comes back with its orientation recorded, not applied.
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return imageFromQImage(image);
}

std::string QtImageCodec::encodePngNow(const platform::Image& image) {
  const QImage q = viewOf(image);
  if (q.isNull()) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  if (!q.save(&buffer, "PNG")) return {};
  return out.toStdString();
}

platform::ImagePtr QtImageCodec::rotateNow(const platform::Image& image, int degrees) {
  const QImage q = viewOf(image);
  if (q.isNull()) return nullptr;
  const int quarter = ((degrees / 90) % 4 + 4) % 4;
  if (quarter == 0) return imageFromQImage(q);
  return imageFromQImage(q.transformed(QTransform().rotate(quarter * 90)));
}

platform::ImagePtr QtImageCodec::cropNow(const platform::Image& image, const platform::CropPart& part, int maxSide) {
  const QImage q = viewOf(image);
  if (q.isNull()) return nullptr;
  const platform::PixelRect r = platform::pixelRectOf(part, q.width(), q.height());
  if (r.w == 0 || r.h == 0) return nullptr;
  const platform::PixelRect size = platform::fittedSize(r.w, r.h, maxSide);
  const QImage cut = q.copy(r.x, r.y, r.w, r.h);
  if (size.w == r.w && size.h == r.h) return imageFromQImage(cut);
  return imageFromQImage(cut.scaled(size.w, size.h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::string QtImageCodec::encodeJpegNow(const platform::Image& image) {
  // A fresh picture of the pixels alone: no text keys, colour space or other metadata of a
  // decoded file reaches the writer, which then adds none.
  const QImage q = viewOf(image).convertToFormat(QImage::Format_RGB888);
  if (q.isNull()) return {};
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setQuality(kJpegQuality);
  if (!writer.write(q)) return {};
  return out.toStdString();
}

void QtImageCodec::decode(std::string bytes, platform::ImageDone done) {
  const bool big = bytes.size() > kSmallWork;
  auto shared = std::make_shared<std::string>(std::move(bytes));
  run<platform::ImagePtr>(
      big, [shared] { return decodeNow(*shared); }, std::move(done));
}

void QtImageCodec::decodeFile(const std::string& path, platform::ImageDone done) {
  const auto full = files_.resolve(path);
  if (!full) {
    thread_.post([done = std::move(done)] { done(nullptr); });
    return;
  }
  const QString file = *full;
  run<platform::ImagePtr>(
      true, [file] { return imageFromQImage(QImage(file)); }, std::move(done));
}

void QtImageCodec::decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) {
  const auto full = files_.resolve(path);
  if (!full) {
    thread_.post([done = std::move(done)] { done(nullptr); });
    return;
  }
  const QString file = *full;
  run<platform::ImagePtr>(
      true,
      [file, maxSide] {
        // The reader scales while decoding (a JPEG at a fraction of its size), so a camera
        // photo never exists at full size in memory.
        QImageReader reader(file);
        reader.setAutoTransform(false);
        const QSize size = reader.size();
        if (maxSide > 0 && size.isValid() && std::max(size.width(), size.height()) > maxSide) {
          reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
        }
        return imageFromQImage(reader.read());
      },
      std::move(done));
}

void QtImageCodec::encodePng(platform::ImagePtr image, platform::BytesDone done) {
  const bool big = image && static_cast<size_t>(image->width) * image->height > kSmallWork / 4;
  run<std::string>(
      big, [image] { return image ? encodePngNow(*image) : std::string(); }, std::move(done));
}

void QtImageCodec::encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  // Always on the pool: the write ends with a flush to the disk.
  QtFiles* files = &files_;
  run<bool>(
      true, [files, image, path] { return image && files->write(path, encodePngNow(*image)); }, std::move(done));
}

void QtImageCodec::rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) {
  const bool big = image && static_cast<size_t>(image->width) * image->height > kSmallWork / 4;
  run<platform::ImagePtr>(
      big, [image, degrees] { return image ? rotateNow(*image, degrees) : nullptr; }, std::move(done));
}

void QtImageCodec::crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide,
                        platform::ImageDone done) {
  const bool big = image && static_cast<size_t>(image->width) * image->height > kSmallWork / 4;
  run<platform::ImagePtr>(
      big, [image, part, maxSide] { return image ? cropNow(*image, part, maxSide) : nullptr; }, std::move(done));
}

void QtImageCodec::encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) {
  QtFiles* files = &files_;
  run<bool>(
      true,
      [files, image, path] {
        if (!image) return false;
        const std::string jpeg = encodeJpegNow(*image);
        return !jpeg.empty() && files->write(path, jpeg);
      },
      std::move(done));
}

}  // namespace runtime
