// QtFiles: reads, atomic writes through QSaveFile, removal, all inside the documents folder.
#include "qt_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "device_clock.h"

namespace runtime {

QtFiles::QtFiles(const QString& documentsDir, const DeviceClock* clock) : clock_(clock) {
  QDir().mkpath(documentsDir);
  root_ = QDir::cleanPath(QFileInfo(documentsDir).absoluteFilePath());
}

std::string QtFiles::documentsDir() const { return root_.toStdString(); }

std::optional<QString> QtFiles::resolve(const std::string& path) const {
  if (path.empty() || path.find('\0') != std::string::npos || path.front() == '/' ||
      path.find('\\') != std::string::npos)
    return std::nullopt;
  const QString relative = QString::fromStdString(path);
  for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
    if (part == "..") return std::nullopt;
  }
  const QString full = QDir::cleanPath(root_ + '/' + relative);
  if (!full.startsWith(root_ + '/')) return std::nullopt;
  return full;
}

std::optional<std::string> QtFiles::read(const std::string& path) const {
  const auto full = resolve(path);
  if (!full) return std::nullopt;
  QFile f(*full);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

bool QtFiles::write(const std::string& path, const std::string& bytes) {
  const auto full = resolve(path);
  if (!full) return false;
  if (!QDir().mkpath(QFileInfo(*full).absolutePath())) return false;
  // A temporary file in the same folder, flushed and renamed over the old file on commit;
  // any failure before that leaves the old file as it was.
  QSaveFile f(*full);
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

bool QtFiles::exists(const std::string& path) const {
  const auto full = resolve(path);
  return full && QFileInfo(*full).isFile();
}

std::optional<std::int64_t> QtFiles::modifiedMs(const std::string& path) const {
  const auto full = resolve(path);
  if (!full) return std::nullopt;
  const QFileInfo info(*full);
  if (!info.exists()) return std::nullopt;
  return info.lastModified().toMSecsSinceEpoch() + (clock_ ? clock_->shiftMs() : 0);
}

bool QtFiles::remove(const std::string& path) {
  const auto full = resolve(path);
  if (!full || !QFileInfo(*full).isFile()) return false;
  return QFile::remove(*full);
}

bool QtFiles::removeTree(const std::string& path) {
  const auto full = resolve(path);
  if (!full) return false;
  const QFileInfo info(*full);
  if (info.isFile() || info.isSymLink()) return QFile::remove(*full);
  if (!info.isDir()) return false;
  return QDir(*full).removeRecursively();
}

}  // namespace runtime
