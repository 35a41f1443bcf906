// Picture paths: the kinds table, the staff number and the id guard.
#include <gtest/gtest.h>

#include "server/picture_paths.h"

namespace kelo {
namespace {

// Pins the exact cache file and address for nine kinds of picture. Most rows carry the key into
// both: ItemIcon with key 12 gives PC12.img locally and PC12.jpg on the server. ProfilePicture and
// BackgroundPicture differ: the key appears in the address, while the cache file has the fixed
// name pf.img or pb.img, so a new key reuses the same local file.
TEST(PicturePaths, EveryKindHasItsLocalFileAndServerFile) {
  struct Row {
    PictureKind kind;
    const char* key;
    const char* file;
    const char* url;
  };
  const Row rows[] = {
      {PictureKind::StudentPhoto, "S1001", "KELO/CachesImg/stdPic/S1001.img", "http://s/stdPic/S1001.jpg"},
      {PictureKind::StaffPhoto, "123", "KELO/CachesImg/emPic/123.img", "http://s/emPic/123.jpg"},
      {PictureKind::UserPicture, "G77", "KELO/CachesImg/userPic/G77.img", "http://s/userPic/G77.jpg"},
      {PictureKind::ItemIcon, "12", "KELO/CachesImg/Icon/PC12.img", "http://s/AppIcon/PC12.jpg"},
      {PictureKind::HabitIcon, "3", "KELO/CachesImg/Icon/HB3.img", "http://s/AppIcon/HB3.png"},
      {PictureKind::HabitBanner, "4", "KELO/CachesImg/Icon/HBPB4.img", "http://s/AppIcon/HBPB4.png"},
      {PictureKind::ProfilePicture, "0cc175b9c0f1b6a831c399e269772661", "KELO/CachesImg/Profile/pf.img",
       "http://s/AppProfile/PF-0cc175b9c0f1b6a831c399e269772661.img"},
      {PictureKind::BackgroundPicture, "0cc175b9c0f1b6a831c399e269772661", "KELO/CachesImg/Profile/pb.img",
       "http://s/AppProfile/PB-0cc175b9c0f1b6a831c399e269772661.img"},
      {PictureKind::ClassroomPicture, "92eb5ffee6ae2fec3ad71c777531578f",
       "KELO/CachesImg/Profile/CR-92eb5ffee6ae2fec3ad71c777531578f.img",
       "http://s/AppProfile/CR-92eb5ffee6ae2fec3ad71c777531578f.img"},
  };
  for (const Row& r : rows) {
    const std::optional<PicturePaths> p = picturePaths(r.kind, r.key, "KELO", "http://s/");
    ASSERT_TRUE(p) << r.key;
    EXPECT_EQ(p->file, r.file);
    EXPECT_EQ(p->url, r.url);
  }
}

// A raw ? or # would end the path part of the address, so the key is encoded there, while the
// cache file name keeps the same characters unchanged.
TEST(PicturePaths, KeysArePercentEncodedIntoUrlsButKeptInFileNames) {
  const std::optional<PicturePaths> p = picturePaths(PictureKind::StudentPhoto, "a b?c#d", "KELO", "http://s/");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->url, "http://s/stdPic/a%20b%3Fc%23d.jpg");
  EXPECT_EQ(p->file, "KELO/CachesImg/stdPic/a b?c#d.img");
}

// The number runs from the first T up to the next one, so AT12T3 gives 12. It stays text, which
// keeps the leading zeros of 0042, and an id without a T gives an empty string.
TEST(PicturePaths, StaffNumberIsThePieceAfterTheT) {
  const std::pair<const char*, const char*> rows[] = {{"T123", "123"}, {"T0042", "0042"}, {"AT12T3", "12"},
                                                      {"123", ""},     {"T", ""},         {"", ""}};
  for (const auto& [id, number] : rows) EXPECT_EQ(staffNumber(id), number) << id;
}

TEST(PicturePaths, IdsThatWouldLeaveTheirFolderAreRefused) {
  // The explicit length 3 keeps the embedded NUL in the string; built from the bare literal it
  // would be just "a".
  const std::string refused[] = {
      "", ".", "..", "../x", "a/b", "a\\b", "/abs", std::string("a\0b", 3), std::string(kMaxSegmentBytes + 1, 'x')};
  for (const std::string& id : refused) {
    EXPECT_FALSE(isSafeSegment(id)) << id;
    EXPECT_FALSE(picturePaths(PictureKind::StudentPhoto, id, "KELO", "http://s/")) << id;
  }
  // Dots are refused when the whole id is "." or "..", not inside a longer name, and a length of
  // exactly kMaxSegmentBytes still passes.
  const std::string accepted[] = {"S1", "...", ".a", "a..b", std::string(kMaxSegmentBytes, 'x')};
  for (const std::string& id : accepted) {
    EXPECT_TRUE(isSafeSegment(id)) << id;
  }
}

}  // namespace
}  // namespace kelo
