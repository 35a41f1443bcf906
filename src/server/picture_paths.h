// Picture paths: the kinds of server pictures, where each is stored and fetched, the id guard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

enum class PictureKind {
  StudentPhoto,       // key: student id
  StaffPhoto,         // key: the bare staff number (see staffNumber)
  UserPicture,        // key: the whole user id ("G...")
  ItemIcon,           // key: icon id
  HabitIcon,          // key: icon id
  HabitBanner,        // key: banner id
  ProfilePicture,     // key: MD5 hex of UID (one local file per device)
  BackgroundPicture,  // key: MD5 hex of UID (one local file per device)
  ClassroomPicture    // key: MD5 hex of the classroom name
};

// The longest id accepted as a path segment, in bytes.
inline constexpr std::size_t kMaxSegmentBytes = 128;

// True when `id` can stand as one path segment: not empty, not "." or "..", no "/", "\" or
// NUL, at most kMaxSegmentBytes long. Every key from the server passes here before it
// becomes part of a file path or a URL.
bool isSafeSegment(std::string_view id);

// The staff number of a staff user id: the piece after the first "T" and before any further
// "T" ("T123" -> "123"). An id without "T" has none: "".
std::string staffNumber(std::string_view staffUserId);

struct PicturePaths {
  std::string file;  // below the documents directory: PREFIX + "/CachesImg/" + local file
  std::string url;   // base URL + server file, the key percent-encoded
};

// Where a picture of `kind` with `key` is stored and fetched; nullopt when the key is refused
// by isSafeSegment (nothing may then be requested or written).
std::optional<PicturePaths> picturePaths(PictureKind kind, std::string_view key, std::string_view prefix,
                                         std::string_view serverBase);

// The local file of a kind below PREFIX/CachesImg/ ("stdPic/7.img", "Profile/pf.img").
// The key is not checked here; picturePaths checks it.
std::string localPictureFile(PictureKind kind, std::string_view key);

}  // namespace kelo
