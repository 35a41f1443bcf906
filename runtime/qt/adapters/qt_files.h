// QtFiles: the Files port on a documents folder; atomic writes, no path leaves the folder.
#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files.h"

namespace runtime {

class DeviceClock;

class QtFiles : public platform::Files {
 public:
  // `documentsDir` is created when missing.
  explicit QtFiles(const QString& documentsDir);

  // From now on files' times are told on the device's clock, as a phone's own files carry
  // them: a file keeps the time it was written at when the clock moves later; files found
  // from before are read by the clock as it stands now.
  void tellTimesBy(const DeviceClock& clock);

  std::string documentsDir() const override;
  std::optional<std::string> read(const std::string& path) const override;
  bool write(const std::string& path, const std::string& bytes) override;
  bool exists(const std::string& path) const override;
  std::optional<std::int64_t> modifiedMs(const std::string& path) const override;
  bool remove(const std::string& path) override;
  bool removeTree(const std::string& path) override;

  // The absolute path of `path` below the documents folder; nothing for a path that is
  // absolute, empty, or climbs out of the folder.
  std::optional<QString> resolve(const std::string& path) const;

 private:
  // The device clock's distance from the machine's, for files written in this run.
  std::int64_t shiftOf(const std::string& path) const;

  QString root_;  // absolute, cleaned, no trailing slash
  const DeviceClock* clock_ = nullptr;
  std::int64_t startShiftMs_ = 0;
  mutable std::mutex lock_;  // pictures are written off the app thread too
  std::unordered_map<std::string, std::int64_t> writtenShiftMs_;
};

}  // namespace runtime
