// Picture paths: the kinds of server pictures, where each is stored and fetched, the id guard.
#include "server/picture_paths.h"

#include "wire/form.h"

namespace kelo {
namespace {

// Holds the text put around a key. A local name is localBefore + key + localAfter, and the server
// name uses the other pair: ItemIcon with key "7" gives "Icon/PC7.img" here and "AppIcon/PC7.jpg"
// there.
struct KindPaths {
  const char* localBefore;
  const char* localAfter;
  const char* serverBefore;
  const char* serverAfter;
};

KindPaths pathsOf(PictureKind kind) {
  switch (kind) {
    case PictureKind::StudentPhoto:
      return {"stdPic/", ".img", "stdPic/", ".jpg"};
    case PictureKind::StaffPhoto:
      return {"emPic/", ".img", "emPic/", ".jpg"};
    case PictureKind::UserPicture:
      return {"userPic/", ".img", "userPic/", ".jpg"};
    case PictureKind::ItemIcon:
      return {"Icon/PC", ".img", "AppIcon/PC", ".jpg"};
    case PictureKind::HabitIcon:
      return {"Icon/HB", ".img", "AppIcon/HB", ".png"};
    case PictureKind::HabitBanner:
      return {"Icon/HBPB", ".img", "AppIcon/HBPB", ".png"};
    case PictureKind::ProfilePicture:
      return {"Profile/pf.img", "", "AppProfile/PF-", ".img"};
    case PictureKind::BackgroundPicture:
      return {"Profile/pb.img", "", "AppProfile/PB-", ".img"};
    case PictureKind::ClassroomPicture:
      return {"Profile/CR-", ".img", "AppProfile/CR-", ".img"};
  }
  // Reached only for a value outside the enumerators. Without a default label, compilers can warn
  // when a new kind has no case.
  return {"", "", "", ""};
}

// The profile and background pictures are kept under fixed names, one of each per device.
bool fixedLocalName(PictureKind kind) {
  // A new key therefore maps to the same local file, while its URL still differs.
  return kind == PictureKind::ProfilePicture || kind == PictureKind::BackgroundPicture;
}

}  // namespace

bool isSafeSegment(std::string_view id) {
  if (id.empty() || id == "." || id == ".." || id.size() > kMaxSegmentBytes) return false;
  // The length 3 is explicit because a view made from the bare literal would end at the NUL and
  // never search for it.
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string staffNumber(std::string_view staffUserId) {
  const size_t t = staffUserId.find('T');
  if (t == std::string_view::npos) return {};
  const std::string_view rest = staffUserId.substr(t + 1);
  // Without a second "T", find gives npos and substr keeps the whole rest. "T12T3" gives "12", and
  // a lone "T" gives "".
  return std::string(rest.substr(0, rest.find('T')));
}

std::string localPictureFile(PictureKind kind, std::string_view key) {
  const KindPaths p = pathsOf(kind);
  if (fixedLocalName(kind)) return p.localBefore;
  return std::string(p.localBefore) + std::string(key) + p.localAfter;
}

std::optional<PicturePaths> picturePaths(PictureKind kind, std::string_view key, std::string_view prefix,
                                         std::string_view serverBase) {
  // Fixed-name kinds are checked too, since their key still enters the URL.
  if (!isSafeSegment(key)) return std::nullopt;
  const KindPaths p = pathsOf(kind);
  PicturePaths out;
  out.file = std::string(prefix) + "/CachesImg/" + localPictureFile(kind, key);
  // Only the URL encodes the key; the local file name carries it as it is.
  out.url = std::string(serverBase) + p.serverBefore + wire::urlEncode(key) + p.serverAfter;
  return out;
}

}  // namespace kelo
