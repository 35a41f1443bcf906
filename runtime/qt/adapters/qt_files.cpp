// QtFiles: reads, atomic writes through QSaveFile, removal, all inside the documents folder.
#include "qt_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "device_clock.h"

namespace runtime {

// Stores files under one root folder, made on construction, and tells their times on a clock that
// can be moved. Reads, writes, checks and removals first pass their path through resolve; when it
// refuses the path, they fail without touching the disk. A successful write also records the
// clock's shift for that path, which modifiedMs later adds to the disk's time.
QtFiles::QtFiles(const QString& documentsDir) {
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
  // Cleaning turns "." into the root itself, which fails this test, so removeTree cannot be
  // pointed at the whole folder. The slash in the prefix keeps out a sibling such as docs2 beside
  // docs.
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

// Keeps a pointer to the clock, which must stay alive as long as files are written.
void QtFiles::tellTimesBy(const DeviceClock& clock) {
  const std::lock_guard<std::mutex> hold(lock_);
  clock_ = &clock;
  startShiftMs_ = clock.shiftMs();
}

std::int64_t QtFiles::shiftOf(const std::string& path) const {
  const std::lock_guard<std::mutex> hold(lock_);
  const auto it = writtenShiftMs_.find(path);
  return it != writtenShiftMs_.end() ? it->second : startShiftMs_;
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
  if (!f.commit()) return false;
  // Recorded only after the commit, so a failed write leaves the old file with its old shift.
  const std::lock_guard<std::mutex> hold(lock_);
  if (clock_) writtenShiftMs_[path] = clock_->shiftMs();
  return true;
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
  // The disk holds the machine's time: a file written with the device an hour ahead gets 3600000
  // added, even after the clock moves again.
  return info.lastModified().toMSecsSinceEpoch() + shiftOf(path);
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
  // The link test comes before isDir, which follows links: for a link to a folder, only the link
  // goes.
  if (info.isFile() || info.isSymLink()) return QFile::remove(*full);
  if (!info.isDir()) return false;
  return QDir(*full).removeRecursively();
}

}  // namespace runtime
