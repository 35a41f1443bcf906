// A plain file opened for reading only when it lies inside a folder and no link leads to it.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace school {

class FileInside {
 public:
  // `canonicalRoot` is the folder's canonical path; `path` a path below it. Nothing when the
  // file is missing, is a link or no plain file, or leaves the folder (a linked folder).
  static std::optional<FileInside> open(const std::filesystem::path& canonicalRoot,
                                        const std::filesystem::path& path);
  FileInside(FileInside&& other) noexcept;
  FileInside& operator=(FileInside&&) = delete;
  FileInside(const FileInside&) = delete;
  ~FileInside();

  const struct stat& status() const { return st_; }
  // The whole file, as far as it can be read.
  std::string read() const;

 private:
  FileInside(int fd, const struct stat& st) : fd_(fd), st_(st) {}
  int fd_;
  struct stat st_;
};

}  // namespace school
