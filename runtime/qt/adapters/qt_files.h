// QtFiles: the Files port on a documents folder; atomic writes, no path leaves the folder.
#pragma once

#include <QString>
#include <optional>

#include "platform/files.h"

namespace runtime {

class DeviceClock;

class QtFiles : public platform::Files {
 public:
  // `documentsDir` is created when missing. With a `clock`, files' times are told on the
  // device's clock, as a phone's own files would carry them.
  explicit QtFiles(const QString& documentsDir, const DeviceClock* clock = nullptr);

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
  QString root_;  // absolute, cleaned, no trailing slash
  const DeviceClock* clock_;
};

}  // namespace runtime
