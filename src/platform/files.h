// Files port: the documents directory. Every path is relative to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Files {
 public:
  virtual ~Files() = default;
  // Absolute path of the documents directory.
  virtual std::string documentsDir() const = 0;
  virtual std::optional<std::string> read(const std::string& path) const = 0;
  // Whole-file write through a temporary file in the same folder, renamed over the old
  // one; missing folders are created. False when it failed (the old file is intact).
  virtual bool write(const std::string& path, const std::string& bytes) = 0;
  virtual bool exists(const std::string& path) const = 0;
  // Modification time in milliseconds since the Unix epoch.
  virtual std::optional<std::int64_t> modifiedMs(const std::string& path) const = 0;
  virtual bool remove(const std::string& path) = 0;
  virtual bool removeTree(const std::string& path) = 0;
};

}  // namespace platform
