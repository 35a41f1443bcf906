// SimCamera and SimPhotoLibrary: folder pictures behind the Camera and PhotoLibrary ports.
#include "simulated_camera.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <memory>

#include "qt_image.h"

namespace runtime {
namespace {

// Copies `source` into the documents folder below `folder`; the path below the documents
// folder, or empty when the copy failed.
std::string copyIn(const QtFiles& files, const QString& source, const QString& folder, const QString& name) {
  const QString docs = QString::fromStdString(files.documentsDir());
  QDir().mkpath(docs + "/" + folder);
  const QString rel = folder + "/" + name;
  // QFile::copy refuses to overwrite, so an earlier copy of the same name has to go first.
  QFile::remove(docs + "/" + rel);
  if (!QFile::copy(source, docs + "/" + rel)) return {};
  return rel.toStdString();
}

// The picture upright (as the file's orientation says), its longer side at most `side`.
platform::ImagePtr uprightPreview(const QString& path, int side) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // The limit is set before decoding, so a large photo needn't be scaled afterwards: 4000 by 3000
  // with side 1280 becomes 1280 by 960. The size is that of the stored pixels, before any turn,
  // but the bound is square and holds either way. An unknown size means reading at full size.
  if (size.isValid() && std::max(size.width(), size.height()) > side) {
    reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
  }
  const QImage image = reader.read();
  return image.isNull() ? nullptr : imageFromQImage(image);
}

}  // namespace

int exifOrientation(const QString& path) {
  QImageReader reader(path);
  // Qt reports the orientation as a transformation, mapped back here to its EXIF number. Files
  // without one, or that can't be read, give 1, meaning upright.
  switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror:
      return 2;
    case QImageIOHandler::TransformationRotate180:
      return 3;
    case QImageIOHandler::TransformationFlip:
      return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
      return 5;
    case QImageIOHandler::TransformationRotate90:
      return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
      return 7;
    case QImageIOHandler::TransformationRotate270:
      return 8;
    default:
      return 1;
  }
}

std::vector<QString> picturesIn(const QString& dir) {
  std::vector<QString> out;
  // An empty path would make QDir list the current directory.
  if (dir.isEmpty()) return out;
  const QFileInfoList list =
      QDir(dir).entryInfoList({"*.jpg", "*.jpeg", "*.png", "*.JPG", "*.JPEG", "*.PNG"}, QDir::Files, QDir::Name);
  for (const QFileInfo& f : list) out.push_back(f.absoluteFilePath());
  return out;
}

SimCamera::SimCamera(AppThread& thread, SystemLayer& layer, QtFiles& files, const std::string& dir)
    : thread_(thread), layer_(layer), files_(files), dir_(QString::fromStdString(dir)) {}

// Pool tasks use this object's members, so destruction waits for those already started.
SimCamera::~SimCamera() { pool_.waitForDone(); }

bool SimCamera::available() const { return !picturesIn(dir_).empty(); }

// Work alternates between pool and app thread: the preview is decoded in the pool, the camera view
// opens on the app thread, the copy runs in the pool and the result is posted back. Decoding and
// copying thus don't hold up the app thread.
void SimCamera::takePicture(std::function<void(platform::CapturedPicture)> done) {
  const std::vector<QString> pictures = picturesIn(dir_);
  if (pictures.empty()) {
    thread_.post([done = std::move(done)] { done({}); });
    return;
  }
  // Pictures are taken in turn: three files give indices 0, 1, 2, 0. The folder is listed afresh
  // on each call, so the modulo uses the current count.
  const QString source = pictures[next_++ % pictures.size()];
  // The number is padded to four digits, as in IMG_0001.jpg, and is used up even if no picture is
  // then taken.
  const QString name = QString("IMG_%1.%2").arg(++taken_, 4, 10, QChar('0')).arg(QFileInfo(source).suffix());
  // The nested closures are copied along the way; the shared pointer lets them all refer to one
  // callback.
  auto shared = std::make_shared<std::function<void(platform::CapturedPicture)>>(std::move(done));
  pool_.start([this, source, name, shared] {
    platform::ImagePtr sensor = uprightPreview(source, 1280);
    thread_.post([this, source, name, shared, sensor] {
      layer_.cameraView(sensor, [this, source, name, shared](int position) {
        // A position other than 1 delivers a default CapturedPicture and copies nothing.
        if (position != 1) return (*shared)({});
        pool_.start([this, source, name, shared] {
          platform::CapturedPicture taken;
          taken.path = copyIn(files_, source, "Camera", name);
          taken.success = !taken.path.empty();
          taken.orientation = exifOrientation(source);
          thread_.post([shared, taken] { (*shared)(taken); });
        });
      });
    });
  });
}

SimPhotoLibrary::SimPhotoLibrary(AppThread& thread, SystemLayer& layer, QtFiles& files, const std::string& dir)
    : thread_(thread), layer_(layer), files_(files), dir_(QString::fromStdString(dir)) {}

SimPhotoLibrary::~SimPhotoLibrary() { pool_.waitForDone(); }

bool SimPhotoLibrary::available() const { return !dir_.isEmpty(); }

void SimPhotoLibrary::pick(int, int, std::function<void(std::vector<platform::CapturedPicture>)> done) {
  if (dir_.isEmpty()) {
    thread_.post([done = std::move(done)] { done({}); });
    return;
  }
  auto shared = std::make_shared<std::function<void(std::vector<platform::CapturedPicture>)>>(std::move(done));
  const std::vector<QString> pictures = picturesIn(dir_);
  pool_.start([this, pictures, shared] {
    std::vector<platform::ImagePtr> thumbs;
    std::vector<std::string> names;
    for (const QString& p : pictures) {
      // A picture that can't be decoded still adds a null thumbnail, keeping thumbs, names and
      // pictures aligned by index.
      thumbs.push_back(uprightPreview(p, 256));
      names.push_back(QFileInfo(p).fileName().toStdString());
    }
    thread_.post([this, pictures, shared, thumbs, names] {
      layer_.libraryGrid(thumbs, names, [this, pictures, shared](int position) {
        // Positions count from 1, so 1 selects pictures[0]; 0 or a number past the end delivers an
        // empty list.
        if (position < 1 || position > static_cast<int>(pictures.size())) return (*shared)({});
        const QString source = pictures[static_cast<size_t>(position - 1)];
        pool_.start([this, source, shared] {
          platform::CapturedPicture item;
          // The file name is kept, so picking the same picture again replaces its earlier copy.
          item.path = copyIn(files_, source, "Library", QFileInfo(source).fileName());
          item.success = !item.path.empty();
          item.orientation = exifOrientation(source);
          std::vector<platform::CapturedPicture> items;
          // A failed copy delivers an empty list, just as when nothing was chosen.
          if (item.success) items.push_back(item);
          thread_.post([shared, items] { (*shared)(items); });
        });
      });
    });
  });
}

}  // namespace runtime
