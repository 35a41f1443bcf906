// Uploads, picture GETs and their time stamps.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <jpeglib.h>
#include <zlib.h>

#include "crypto.h"
#include "images.h"
#include "picture_store.h"
#include "server_fixture.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace school::testing {
namespace {

class PicturesTest : public SchoolServerTest {
 protected:
  static std::string png(int w, int h) { return encodePng(Canvas(w, h, Rgba{10, 20, 30, 255})); }
  static std::string jpeg(int w, int h) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3, 128);
    while (cinfo.next_scanline < cinfo.image_height) {
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
  }
};

TEST_F(PicturesTest, UploadsReplaceThePictureAndMoveTheTimeStamps) {
  const auto before = core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}});
  // The manual clock moves only when told to. Without this step the stamps could grow only by the
  // rule for uploads within one second, which is tested further down.
  clock_->advance(100);
  auto res = upload("1", "DEMO-PARENT-02", png(64, 48));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "ret=1");
  res = upload("2", "DEMO-PARENT-02", png(90, 40));
  ASSERT_TRUE(res);
  const auto after = core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}});
  EXPECT_GT(std::stoll(after["pf"]), std::stoll(before["pf"]));
  EXPECT_GT(std::stoll(after["pb"]), std::stoll(before["pb"]));
  // Two uploads within one second still move the stamp forward.
  upload("1", "DEMO-PARENT-02", png(64, 48));
  EXPECT_GT(std::stoll(core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}})["pf"]), std::stoll(after["pf"]));
  auto served = client_->Get(("/" + PictureStore::profilePath("DEMO-PARENT-02")).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  const auto info = inspectImage(served->body);
  ASSERT_TRUE(info);
  // The width tells the two uploads apart: the profile picture is 64 wide and the background 90.
  EXPECT_EQ(info->width, 64);
  // Removal deletes the file and moves the stamp again.
  EXPECT_EQ(core({{"mode", "2004"}, {"uid", "DEMO-PARENT-02"}})["ret"], "1");
  EXPECT_EQ(client_->Get(("/" + PictureStore::profilePath("DEMO-PARENT-02")).c_str())->status, 404);
  // Read between the two removals, so it is the baseline that the background removal has to
  // exceed.
  const auto removed = core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}});
  EXPECT_EQ(core({{"mode", "2005"}, {"uid", "DEMO-PARENT-02"}})["ret"], "1");
  EXPECT_EQ(client_->Get(("/" + PictureStore::backgroundPath("DEMO-PARENT-02")).c_str())->status, 404);
  EXPECT_GT(std::stoll(core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}})["pb"]), std::stoll(removed["pb"]));
  // A registration now reports no profile picture.
  EXPECT_EQ(reg({{"UID", "DEMO-PARENT-02"}, {"Uname", ""}, {"FBID", ""}, {"lineuid", ""}})["haspf"], "0");
}

TEST_F(PicturesTest, TheStoreListsTheDevicesOfAnAccount) {
  // Vectors are compared element by element, so the order of the devices counts too.
  EXPECT_EQ(store_->devicesOf(2), (std::vector<std::string>{"DEMO-PARENT-02", "DEMO-PARENT-02-TABLET"}));
  EXPECT_EQ(store_->devicesOf(1), (std::vector<std::string>{"DEMO-PARENT-01"}));
  EXPECT_TRUE(store_->devicesOf(999).empty());
  // A device that skipped signing in gets an account of its own, whose list holds just that
  // device.
  registerSkippedDevice("NEW-DEVICE-01");
  const auto guest = store_->device("NEW-DEVICE-01");
  ASSERT_TRUE(guest);
  EXPECT_EQ(store_->devicesOf(guest->accountId), (std::vector<std::string>{"NEW-DEVICE-01"}));
}

// A change made on one device of an account reaches every device of the account: each one
// is served the same picture under its own name and sees its stamp move forward.
TEST_F(PicturesTest, APictureChangeReachesEveryDeviceOfTheAccount) {
  struct Case {
    const char* what;
    std::string uploadMode, removalMode;
  };
  const std::vector<Case> cases = {{"profile", "1", "2004"}, {"background", "2", "2005"}};
  const std::string phone = "DEMO-PARENT-02", tablet = "DEMO-PARENT-02-TABLET", other = "DEMO-PARENT-01";
  // Both helpers choose by upload mode: 1 means pf and the profile path, anything else pb and the
  // background path.
  auto stamp = [&](const std::string& uid, const Case& c) {
    return std::stoll(core({{"mode", "0"}, {"uid", uid}})[c.uploadMode == "1" ? "pf" : "pb"]);
  };
  auto servedAt = [&](const std::string& uid, const Case& c) {
    const std::string path = c.uploadMode == "1" ? PictureStore::profilePath(uid) : PictureStore::backgroundPath(uid);
    auto res = client_->Get(("/" + path).c_str());
    // A failed request and a missing picture both give an empty text, so an empty result below
    // means that nothing was served.
    return res && res->status == 200 ? res->body : std::string();
  };
  for (const Case& c : cases) {
    // All baselines are read before the clock moves, so a stamp wrongly renewed for the other
    // account would show up as a difference.
    const int64_t phoneBefore = stamp(phone, c), tabletBefore = stamp(tablet, c), otherBefore = stamp(other, c);
    const std::string otherPicture = servedAt(other, c);
    clock_->advance(60);
    const std::string picture = png(70, 50);
    ASSERT_EQ(upload(c.uploadMode, tablet, picture)->body, "ret=1") << c.what;
    // The comparison is byte by byte, so the server must serve the upload as it was sent and not
    // encode it again.
    EXPECT_EQ(servedAt(phone, c), picture) << c.what;
    EXPECT_EQ(servedAt(tablet, c), picture) << c.what;
    const int64_t phoneAfter = stamp(phone, c), tabletAfter = stamp(tablet, c);
    EXPECT_GT(phoneAfter, phoneBefore) << c.what;
    EXPECT_GT(tabletAfter, tabletBefore) << c.what;
    // Another account keeps its own.
    EXPECT_EQ(stamp(other, c), otherBefore) << c.what;
    EXPECT_EQ(servedAt(other, c), otherPicture) << c.what;
    // A second upload from the other device replaces the picture for both again.
    const std::string second = png(30, 90);
    // The second picture has another size than the first, so a stale copy on either device cannot
    // pass for it.
    ASSERT_EQ(upload(c.uploadMode, phone, second)->body, "ret=1") << c.what;
    EXPECT_EQ(servedAt(tablet, c), second) << c.what;
    EXPECT_EQ(servedAt(phone, c), second) << c.what;
    // A removal on the phone removes it from the tablet too.
    ASSERT_EQ(core({{"mode", c.removalMode}, {"uid", phone}})["ret"], "1") << c.what;
    EXPECT_EQ(servedAt(tablet, c), "") << c.what;
    EXPECT_EQ(servedAt(phone, c), "") << c.what;
    // The clock has not moved since the first upload, so these stamps grow only because each
    // change pushes them forward.
    EXPECT_GT(stamp(tablet, c), tabletAfter) << c.what;
    EXPECT_GT(stamp(phone, c), phoneAfter) << c.what;
    EXPECT_EQ(servedAt(other, c), otherPicture) << c.what;
  }
}

// A device that signs in to an account is served the account's pictures from then on.
TEST_F(PicturesTest, ADeviceSigningInToAnAccountTakesItsPictures) {
  const std::string picture = png(40, 60);
  // Uploaded before the new device is registered, so the picture can reach that device only
  // through the sign-in.
  ASSERT_EQ(upload("1", "DEMO-PARENT-02", picture)->body, "ret=1");
  registerSkippedDevice("NEW-PHONE-01");
  const std::string path = "/" + PictureStore::profilePath("NEW-PHONE-01");
  // The 404 and the stamp read next record the state before the sign-in. Without them the later
  // checks could not show that signing in made the difference.
  EXPECT_EQ(client_->Get(path.c_str())->status, 404);
  const int64_t before = std::stoll(core({{"mode", "0"}, {"uid", "NEW-PHONE-01"}})["pf"]);
  // Mode 1001 takes the user name and a digest of the password, joined by a bar, and not the
  // password itself.
  ASSERT_EQ(core({{"mode", "1001"},
                  {"uid", "NEW-PHONE-01"},
                  {"val", "somchai|" + clientPasswordDigest("kelo-demo-1")}})["ret"],
            "1");
  auto served = client_->Get(path.c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, picture);
  // The clock stands still in this test, so the sign-in itself must move the stamp. Otherwise the
  // picture would change while mode 0 still reported the old pf.
  EXPECT_GT(std::stoll(core({{"mode", "0"}, {"uid", "NEW-PHONE-01"}})["pf"]), before);
  // The account has no background: the device is served none.
  EXPECT_EQ(client_->Get(("/" + PictureStore::backgroundPath("NEW-PHONE-01")).c_str())->status, 404);
}

TEST_F(PicturesTest, JpegUploadsAreTakenAndTruncatedOnesRefused) {
  const std::string photo = jpeg(40, 30);
  // Cutting 40 bytes off the end leaves the header whole, so the dimensions can still be read and
  // only a check of the picture data finds the damage. The full file is accepted next, so the cut
  // is the cause and not the format.
  EXPECT_EQ(upload("2", "DEMO-PARENT-02", photo.substr(0, photo.size() - 40))->status, 415);
  EXPECT_EQ(upload("2", "DEMO-PARENT-02", photo)->body, "ret=1");
  auto served = client_->Get(("/" + PictureStore::backgroundPath("DEMO-PARENT-02")).c_str());
  ASSERT_TRUE(served);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
  const auto info = inspectImage(served->body);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, ImageKind::Jpeg);
  EXPECT_EQ(info->height, 30);
}

// An EXIF block as a phone writes it: an orientation and a GPS position.
std::string exifSegment(int orientation) {
  std::string tiff("MM\0\x2a\0\0\0\x08", 8);
  tiff += std::string("\0\x02", 2);
  tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8) + static_cast<char>(0) + static_cast<char>(orientation) +
          std::string(2, '\0');
  tiff += std::string("\x88\x25\0\x04\0\0\0\x01\0\0\0\x26", 12);
  tiff += std::string(4, '\0');
  tiff += std::string("\0\x01", 2) + std::string("\0\x01\0\x02\0\0\0\x02N\0\0\0", 12) + std::string(4, '\0');
  const std::string body = std::string("Exif\0\0", 6) + tiff;
  const size_t length = body.size() + 2;
  return std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + body;
}

// The JPEG with `segments` placed right after its start marker.
std::string withSegments(const std::string& jpeg, const std::string& segments) {
  return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// The markers of a JPEG's header, up to the start of its scan.
std::vector<int> headerMarkers(const std::string& jpeg) {
  std::vector<int> markers;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    const int marker = static_cast<uint8_t>(jpeg[at + 1]);
    markers.push_back(marker);
    if (marker == 0xDA) break;
    at += 2 + ((static_cast<uint8_t>(jpeg[at + 2]) << 8) | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return markers;
}

// The PNG with a text chunk after its header chunk.
std::string withTextChunk(const std::string& png, const std::string& text) {
  const std::string type = "tEXt";
  std::string chunk;
  for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>((text.size() >> shift) & 0xFF);
  chunk += type + text;
  const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4),
                          static_cast<uInt>(type.size() + text.size()));
  for (int shift : {24, 16, 8, 0}) chunk += static_cast<char>((crc >> shift) & 0xFF);
  const size_t afterHeader = 8 + 25;
  return png.substr(0, afterHeader) + chunk + png.substr(afterHeader);
}

// What is served is the server's own encoding of the pixels: no block of the sent file
// passes, a turned photo stands upright, and every upload kind is treated alike.
TEST_F(PicturesTest, StoredPicturesAreReencodedWithNoMetadataOfTheSentFile) {
  const std::string comment = std::string("\xFF\xFE\0\x0Bshot here", 13);
  struct Case {
    const char* what;
    std::string mode, uid, val, path;
    std::string bytes;
    ImageKind kind;
    int width, height;
  } cases[] = {
      {"profile JPEG with EXIF GPS and a comment", "1", "DEMO-PARENT-02", "",
       PictureStore::profilePath("DEMO-PARENT-02"), withSegments(jpeg(40, 30), exifSegment(1) + comment),
       ImageKind::Jpeg, 40, 30},
      {"background JPEG turned a quarter by EXIF", "2", "DEMO-PARENT-02", "",
       PictureStore::backgroundPath("DEMO-PARENT-02"), withSegments(jpeg(40, 30), exifSegment(6)), ImageKind::Jpeg, 30,
       40},
      {"classroom PNG with a text chunk", "72", "DEMO-TEACHER-02", "P4-1", PictureStore::classroomPath("P4-1"),
       withTextChunk(png(24, 16), std::string("GPS\0"
                                              "13.7563 N 100.5018 E",
                                              24)),
       ImageKind::Png, 24, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(upload(c.mode, c.uid, c.bytes, c.val)->body, "ret=1");
    auto served = client_->Get(("/" + c.path).c_str());
    ASSERT_TRUE(served);
    const auto info = inspectImage(served->body);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(served->body.find("Exif"), std::string::npos);
    EXPECT_EQ(served->body.find("GPS"), std::string::npos);
    EXPECT_EQ(served->body.find("shot here"), std::string::npos);
    if (c.kind == ImageKind::Jpeg) {
      for (int marker : headerMarkers(served->body)) {
        EXPECT_FALSE(marker >= 0xE0 && marker <= 0xEF) << "APP" << (marker - 0xE0) << " block served";
        EXPECT_NE(marker, 0xFE) << "comment served";
      }
    } else {
      EXPECT_EQ(served->body.find("tEXt"), std::string::npos);
    }
  }
}

TEST_F(PicturesTest, OnlyPicturesTheDevicesCanShowAreTaken) {
  struct Case {
    int width, height, status;
  };
  // The cases pin two limits: 8192 pixels per side and 4096 x 4096 = 16,777,216 pixels in all.
  // 8193 x 16 breaks only the first, 4097 x 4096 = 16,781,312 only the second, and 10000 x 4000
  // both.
  const std::vector<Case> cases = {
      {8192, 16, 200}, {16, 8192, 200},   {4096, 4096, 200},  {8193, 16, 413},
      {16, 8193, 413}, {4097, 4096, 413}, {10000, 4000, 413},
  };
  for (const Case& c : cases) {
    const std::string before = dump();
    const std::string bytes =
        encodeGreyPng(c.width, c.height, std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height, 90));
    auto res = upload("2", "DEMO-PARENT-02", bytes);
    ASSERT_TRUE(res) << c.width << "x" << c.height;
    EXPECT_EQ(res->status, c.status) << c.width << "x" << c.height;
    EXPECT_EQ(res->body, c.status == 200 ? "ret=1" : "ret=-1") << c.width << "x" << c.height;
    // An accepted upload moves the stamp, so only refused ones can be held to an unchanged
    // fingerprint.
    if (c.status != 200) {
      EXPECT_EQ(dump(), before) << c.width << "x" << c.height;
    }
  }
}

TEST_F(PicturesTest, ClassroomPictureOnlyForItsTeacher) {
  EXPECT_EQ(upload("72", "DEMO-TEACHER-02", png(100, 50), "P4-1")->body, "ret=1");  // the assistant
  EXPECT_EQ(upload("72", "DEMO-PARENT-01", png(100, 50), "P4-1")->body, "ret=-1");
  // Asked after the parent's refused upload, so it also shows that the refusal left the
  // assistant's picture in place.
  EXPECT_EQ(client_->Get(("/" + PictureStore::classroomPath("P4-1")).c_str())->status, 200);
  EXPECT_EQ(core({{"mode", "2701"}, {"uid", "DEMO-TEACHER-02"}, {"val", "M1-2"}})["ret"], "1");
  EXPECT_EQ(core({{"mode", "2701"}, {"uid", "DEMO-PARENT-01"}, {"val", "P4-1"}})["ret"], "-1");
}

// The classroom reply carries each classroom's picture stamp, which an upload or removal by
// either teacher moves forward, so the other teacher's devices see the change.
TEST_F(PicturesTest, TheClassroomReplyCarriesEachClassroomsPictureStamp) {
  auto stampOf = [&](const std::string& uid, const std::string& key) -> std::string {
    const wire::Form reply = core({{"mode", "7"}, {"uid", uid}, {"val", "0"}});
    const std::vector<std::string> rooms = wire::split(reply["classroomlist"], wire::kRecord);
    const std::vector<std::string> stamps = wire::split(reply["classroompic"], wire::kRecord);
    EXPECT_EQ(stamps.size(), rooms.size());
    for (size_t i = 0; i < rooms.size() && i < stamps.size(); ++i) {
      if (rooms[i].starts_with(key + "|")) return stamps[i];
    }
    return "";
  };
  const std::string before = stampOf("DEMO-TEACHER-01", "P4-1");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(stampOf("DEMO-TEACHER-02", "P4-1"), before) << "both teachers read one stamp";
  clock_->advance(100);
  ASSERT_EQ(upload("72", "DEMO-TEACHER-02", png(100, 50), "P4-1")->body, "ret=1");  // the assistant
  const std::string uploaded = stampOf("DEMO-TEACHER-01", "P4-1");
  EXPECT_GT(std::stoll(uploaded), std::stoll(before));
  EXPECT_EQ(core({{"mode", "2701"}, {"uid", "DEMO-TEACHER-01"}, {"val", "P4-1"}})["ret"], "1");
  EXPECT_GT(std::stoll(stampOf("DEMO-TEACHER-02", "P4-1")), std::stoll(uploaded));
}

// The profile reply carries the picture stamps as the configuration does.
TEST_F(PicturesTest, TheProfileReplyCarriesThePictureStamps) {
  clock_->advance(100);
  ASSERT_EQ(upload("1", "DEMO-PARENT-02", png(64, 48))->body, "ret=1");
  const wire::Form config = core({{"mode", "0"}, {"uid", "DEMO-PARENT-02"}});
  const wire::Form profile = core({{"mode", "100"}, {"uid", "DEMO-PARENT-02"}});
  EXPECT_EQ(profile["pf"], config["pf"]);
  EXPECT_EQ(profile["pb"], config["pb"]);
  EXPECT_FALSE(profile["pf"].empty());
}

TEST_F(PicturesTest, NonPicturesAreRefusedAndChangeNothing) {
  const std::string before = dump();
  const std::string real = png(32, 32);
  // In order: a GIF signature, a PNG signature with no valid data, a real PNG cut in half and JPEG
  // start bytes followed by filler. The last three begin like a format that is taken, so looking
  // at the first bytes would not be enough.
  const std::vector<std::string> bad = {
      "GIF89a not a picture",
      std::string("\x89PNG\r\n\x1a\n", 8) + "broken",
      real.substr(0, real.size() / 2),
      std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'x'),
  };
  for (const std::string& bytes : bad) {
    auto res = upload("1", "DEMO-PARENT-02", bytes);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 415);
  }
  EXPECT_EQ(dump(), before);
  // Looks in the data folder itself, so a file left behind by a refused upload is noticed even if
  // no request would serve it.
  EXPECT_FALSE(std::filesystem::exists(dataDir_ / PictureStore::profilePath("DEMO-PARENT-02")));
}

// A process killed mid-write leaves its temporary file; the next start removes it, and only
// those older than any write under way.
TEST_F(PicturesTest, StaleTemporariesOfInterruptedWritesAreRemovedAtStart) {
  namespace fs = std::filesystem;
  const fs::path folder = dataDir_ / "AppProfile";
  fs::create_directories(folder);
  const auto now = fs::file_time_type::clock::now();
  struct Case {
    const char* name;
    fs::file_time_type written;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"PF-0123.img.tmp-0123456789ab", now - std::chrono::hours(30), false},
      {"PB-0123.img.tmp-ba9876543210", now - PictureStore::kStaleTemporary - std::chrono::minutes(1), false},
      {"CR-0123.img.tmp-00112233aabb", now, true},  // another process may be writing it
      {"PF-0123.img", now - std::chrono::hours(30), true},
      {"notes.tmp-later", now - std::chrono::hours(30), true},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / c.name) << "part";
    fs::last_write_time(folder / c.name, c.written);
  }
  PictureStore restarted(dataDir_);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder / c.name), c.kept) << c.name;
}

TEST_F(PicturesTest, DemoPicturesAreServedAtTheirPaths) {
  for (const char* path : {"/stdPic/41001.jpg", "/emPic/10231.jpg", "/userPic/G70001.jpg", "/AppIcon/PC1.jpg",
                           "/AppIcon/HB8.png", "/AppIcon/HBPB3.png"}) {
    auto res = client_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
    // Status 200 is not enough: the body must also be readable as a picture.
    EXPECT_TRUE(inspectImage(res->body)) << path;
  }
}

TEST_F(PicturesTest, PathsNeverLeaveTheDataFolder) {
  // The targets really exist outside the data folder, and two links inside it lead to them: a file
  // link in stdPic and the folder link emPic2. With missing targets a 404 would prove nothing.
  std::ofstream(dir_ / "secret.txt") << "secret";
  std::filesystem::create_symlink(dir_ / "secret.txt", dataDir_ / "stdPic" / "99999.jpg");
  std::filesystem::create_directories(dir_ / "outside");
  std::ofstream(dir_ / "outside" / "1.jpg") << "outside";
  std::filesystem::create_directory_symlink(dir_ / "outside", dataDir_ / "emPic2");
  // Covers dot segments written plainly and percent-encoded (%2e is a dot, %2f a slash), both
  // links, a folder, a path that continues past a file, and names outside the picture folders.
  for (const char* path : {"/stdPic/../../secret.txt", "/stdPic/%2e%2e/%2e%2e/secret.txt", "/stdPic/99999.jpg",
                           "/emPic/..%2f..%2fsecret.txt", "/AppProfile/../school.db", "/stdPic/", "/emPic2/1.jpg",
                           "/AppIcon/PC1.jpg/..", "/codes/x.png"}) {
    auto res = client_->Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
    // Checked apart from the status, because a 404 reply could still carry the file's text in its
    // body.
    EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace school::testing
