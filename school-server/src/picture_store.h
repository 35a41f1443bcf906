// The picture files under the data folder: where each kind lives, atomic writes, and reads
// for GET that never leave the folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace school {

class PictureStore {
 public:
  // A temporary file of a write older than this was left by a process that stopped mid-write.
  static constexpr std::chrono::minutes kStaleTemporary{10};

  // Creates the folder when missing, and removes stale temporary files of interrupted writes.
  explicit PictureStore(const std::filesystem::path& root);

  const std::filesystem::path& root() const { return root_; }

  // Relative paths of the kinds (the same below the server's base URL).
  static std::string profilePath(const std::string& uid);     // AppProfile/PF-<md5 uid>.img
  static std::string backgroundPath(const std::string& uid);  // AppProfile/PB-<md5 uid>.img
  static std::string classroomPath(const std::string& key);   // AppProfile/CR-<md5 key>.img

  // Writes `bytes` to `relative` through a temporary file and a rename.
  void write(const std::string& relative, const std::string& bytes);
  // Writes `bytes` once and serves the one file under every name of `relatives` (hard links,
  // each name replaced by a rename; a copy where the folder takes no links).
  void writeShared(const std::vector<std::string>& relatives, const std::string& bytes);
  // Deletes the file; a missing one is no error.
  void remove(const std::string& relative);
  bool exists(const std::string& relative) const;

  // The bytes served at URL path `urlPath` (without the leading "/"), when it names a picture
  // of one of the served folders, is a regular file inside the data folder and not a link.
  std::optional<std::string> readServed(const std::string& urlPath) const;

 private:
  void removeStaleTemporaries();
  std::filesystem::path root_;
  std::filesystem::path canonicalRoot_;
};

}  // namespace school
