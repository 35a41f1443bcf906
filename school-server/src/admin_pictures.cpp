// Loading the school's photos: each read, checked and re-encoded before any is stored.
#include "admin_pictures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "images.h"
#include "open_store.h"
#include "picture_inspector.h"
#include "picture_reencode.h"
#include "picture_store.h"

namespace school {
namespace {

namespace fs = std::filesystem;

// Loads photos in two passes: collect() gathers the re-encoded pictures and the faults of both
// folders, and importPictures() writes to the picture store only when there are no faults. One bad
// file therefore stops the whole import, with every fault found listed at once. Files above this
// size are refused before they are read.
constexpr size_t kMaxPhotoBytes = 16 * 1024 * 1024;

struct Photo {
  std::string target;  // below the data folder
  std::string bytes;   // the server's own encoding
};

std::optional<std::string> readFile(const fs::path& path) {
  std::error_code ec;
  // When the size cannot be read, file_size returns the largest possible value, so the limit
  // refuses that file too.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kMaxPhotoBytes || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) return std::nullopt;
  return bytes.str();
}

// The photos of one folder (`students` or `staff`) whose names are ids the store knows.
void collect(Store& store, const fs::path& folder, bool students, std::vector<Photo>& photos,
             std::vector<std::string>& faults) {
  std::error_code ec;
  // A missing folder is no fault, so students or staff can be loaded alone.
  if (!fs::is_directory(folder, ec)) return;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::path& path = entry.path();
    const std::string name = path.filename().string();
    const std::string extension = path.extension().string();
    const std::string id = path.stem().string();
    const std::string where = (students ? "students/" : "staff/") + name;
    // Hidden files, such as those a desktop leaves in a folder, are passed over without a fault.
    if (name.front() == '.') continue;
    // The comparison is case-sensitive, so a name ending in .JPG is reported as a fault.
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") {
      faults.push_back(where + ": not a .jpg or .png file");
      continue;
    }
    // A student's photo is kept under the id of her card, as the card face asks for it.
    const auto card = students ? store.studentCard(id) : std::nullopt;
    if (students ? !card : !store.staff(id)) {
      faults.push_back(where + ": no " + (students ? "student with a card " : "staff member ") + id + " in the store");
      continue;
    }
    const auto bytes = readFile(path);
    const auto header = bytes ? readPictureHeader(*bytes) : std::nullopt;
    // The header is judged before the full decode below, so a picture over the limits is turned
    // away without being decoded.
    if (!header || !showableOnDevices(*header) || !withinDecodeLimits(*bytes, *header, PictureLimits{})) {
      faults.push_back(where + ": not a JPEG or PNG picture the devices can show");
      continue;
    }
    auto picture = reencodePicture(*bytes);
    if (!picture) {
      faults.push_back(where + ": the picture does not decode");
      continue;
    }
    // The stored name ends in .jpg whatever the source was: student 1001 with card C77 goes to
    // stdPic/C77.jpg, and staff member S5 to emPic/S5.jpg.
    photos.push_back({students ? "stdPic/" + card->id + ".jpg" : "emPic/" + id + ".jpg", std::move(*picture)});
  }
  if (ec) faults.push_back(folder.string() + ": cannot be read");
}

}  // namespace

int importPictures(const Options& o) {
  const auto store = openStore(o.at("db"), 1);
  std::vector<Photo> photos;
  std::vector<std::string> faults;
  const fs::path from = o.at("from");
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    std::fprintf(stderr, "no folder %s\n", from.c_str());
    return 2;
  }
  collect(*store, from / "students", true, photos, faults);
  collect(*store, from / "staff", false, photos, faults);
  if (!faults.empty()) {
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    std::fprintf(stderr, "no picture stored\n");
    return 1;
  }
  PictureStore pictures(o.at("data"));
  for (const Photo& p : photos) {
    // Asked before the write, after which the picture would always exist. A dry run has passed the
    // same checks and prints the same lines.
    std::printf("%s %s\n", pictures.exists(p.target) ? "replaces" : "adds", p.target.c_str());
    if (!o.count("dry-run")) pictures.write(p.target, p.bytes);
  }
  if (photos.empty()) std::printf("no photos in %s/students or %s/staff\n", from.c_str(), from.c_str());
  return 0;
}

}  // namespace school
