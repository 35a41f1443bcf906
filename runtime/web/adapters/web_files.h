// WebFiles: the Files port on the page's documents folder, kept in the origin's IndexedDB.
// Writes are atomic (a temporary file renamed over the old one) and reach IndexedDB by a
// sync after each change; no path leaves the folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files.h"
#include "web_clock.h"

namespace runtime::web {

class WebFiles : public platform::Files {
 public:
  // `root`: the folder the page mounted and loaded from IndexedDB before the app started.
  WebFiles(std::string root, const WebClock& clock);

  std::string documentsDir() const override { return root_; }
  std::optional<std::string> read(const std::string& path) const override;
  bool write(const std::string& path, const std::string& bytes) override;
  bool exists(const std::string& path) const override;
  std::optional<std::int64_t> modifiedMs(const std::string& path) const override;
  bool remove(const std::string& path) override;
  bool removeTree(const std::string& path) override;

  // The absolute path of `path` below the folder; nothing for a path that is absolute,
  // empty, or climbs out of it.
  std::optional<std::string> resolve(const std::string& path) const;

 private:
  std::string root_;
  const WebClock& clock_;
  std::int64_t startShiftMs_ = 0;  // the device clock's distance from the browser's
  std::unordered_map<std::string, std::int64_t> writtenMs_;  // device time of this run's writes
};

}  // namespace runtime::web
