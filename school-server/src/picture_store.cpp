// Picture files.
#include "picture_store.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "crypto.h"
#include "file_inside.h"

namespace fs = std::filesystem;

namespace school {

// Keeps picture files under one root folder, where a file is replaced whole and served only under
// a fixed set of names. Writes go to a randomly suffixed temporary beside the target, which is
// then renamed over it; construction sweeps out old temporaries. The path builders, the temporary
// suffix and the pattern in readServed() depend on one another, so a change to one must be carried
// to the others.
PictureStore::PictureStore(const fs::path& root) : root_(root) {
  fs::create_directories(root_);
  canonicalRoot_ = fs::canonical(root_);
  removeStaleTemporaries();
}

void PictureStore::removeStaleTemporaries() {
  // Another process on the same folder may be writing one now: only those older than any write.
  const auto staleBefore = fs::file_time_type::clock::now() - kStaleTemporary;
  // Matches the suffix that write() and writeShared() add: randomHex(6) gives 12 hex digits.
  static const std::regex temporary(R"(.*\.tmp-[0-9a-f]{12})");
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || !std::regex_match(it->path().filename().string(), temporary)) continue;
    // When the time cannot be read, the call returns the earliest file time, which would look
    // stale; testing the error as well keeps such a file.
    if (it->last_write_time(ignored) >= staleBefore || ignored) continue;
    if (fs::remove(it->path(), ignored)) {
      std::fprintf(stderr, "removed %s, left by an interrupted write\n", it->path().string().c_str());
    }
  }
}

std::string PictureStore::profilePath(const std::string& uid) { return "AppProfile/PF-" + md5Hex(uid) + ".img"; }
std::string PictureStore::backgroundPath(const std::string& uid) { return "AppProfile/PB-" + md5Hex(uid) + ".img"; }
std::string PictureStore::classroomPath(const std::string& key) { return "AppProfile/CR-" + md5Hex(key) + ".img"; }

void PictureStore::write(const std::string& relative, const std::string& bytes) {
  const fs::path target = root_ / relative;
  fs::create_directories(target.parent_path());
  // Beside the target, so that the rename stays within one file system and swaps the file in one
  // step.
  const fs::path temp = target.string() + ".tmp-" + randomHex(6);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw std::runtime_error("cannot write picture");
    }
  }
  fs::rename(temp, target);
}

void PictureStore::writeShared(const std::vector<std::string>& relatives, const std::string& bytes) {
  if (relatives.empty()) return;
  write(relatives.front(), bytes);
  const fs::path first = root_ / relatives.front();
  for (size_t i = 1; i < relatives.size(); ++i) {
    const fs::path target = root_ / relatives[i];
    fs::create_directories(target.parent_path());
    const fs::path temp = target.string() + ".tmp-" + randomHex(6);
    std::error_code linkFailed;
    // Linked under a temporary name first, because a hard link cannot replace an existing file
    // while a rename can.
    fs::create_hard_link(first, temp, linkFailed);
    if (linkFailed) {
      write(relatives[i], bytes);
    } else {
      fs::rename(temp, target);
    }
  }
}

void PictureStore::remove(const std::string& relative) {
  std::error_code ignored;
  fs::remove(root_ / relative, ignored);
}

bool PictureStore::exists(const std::string& relative) const {
  std::error_code ec;
  return fs::is_regular_file(root_ / relative, ec);
}

std::optional<std::string> PictureStore::readServed(const std::string& urlPath) const {
  // Only these names: a folder of the picture kinds and one plain file name.
  static const std::regex kServed(
      R"(^(stdPic|emPic|userPic)/[A-Za-z0-9_-]{1,64}\.jpg$|^AppIcon/(PC[0-9]{1,9}\.jpg|HB[0-9]{1,9}\.png|HBPB[0-9]{1,9}\.png)$|^AppProfile/(PF|PB|CR)-[0-9a-f]{32}\.img$)");
  // Temporaries carry their suffix after the extension, so one still being written never matches;
  // nor does a name with "..".
  if (!std::regex_match(urlPath, kServed)) return std::nullopt;
  const auto file = FileInside::open(canonicalRoot_, root_ / urlPath);
  if (!file) return std::nullopt;
  return file->read();
}

}  // namespace school
