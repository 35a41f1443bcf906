// Uploaded pictures are looked at only once the device may upload, and a picture whose decoding
// would cost far more than its bytes (a deflate bomb, a huge or many-scan JPEG) is refused
// from its header and stream structure, before any full decode.
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "images.h"
#include "picture_inspector.h"
#include "picture_store.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

void appendBigEndian(std::string& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
  appendBigEndian(png, static_cast<uint32_t>(data.size()), 4);
  const std::string typed = type + data;
  png += typed;
  appendBigEndian(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())), 4);
}

// A grey 8-bit PNG whose image data is `raw` deflated (filter bytes included).
std::string greyPng(uint32_t width, uint32_t height, const std::string& raw, bool interlaced = false) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  appendBigEndian(header, width, 4);
  appendBigEndian(header, height, 4);
  header += std::string("\x08\x00\x00\x00", 4);
  header.push_back(interlaced ? 1 : 0);
  appendChunk(png, "IHDR", header);
  uLongf size = compressBound(raw.size());
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
            9);
  deflated.resize(size);
  appendChunk(png, "IDAT", deflated);
  appendChunk(png, "IEND", "");
  return png;
}

// The upload bomb: one pixel, and 100 MB of zeros that deflate to about 100 KB.
const std::string& bombPng() {
  static const std::string bomb = greyPng(1, 1, std::string(100'000'000, '\0'));
  return bomb;
}

// A JPEG's markers without image data worth decoding: a frame of `width` × `height` and
// `scans` scans of one byte each.
std::string jpegSkeleton(uint16_t width, uint16_t height, int scans, uint8_t frame = 0xC2) {
  std::string j("\xFF\xD8", 2);
  j += std::string("\xFF", 1) + static_cast<char>(frame);
  j += std::string("\x00\x0B\x08", 3);
  appendBigEndian(j, height, 2);
  appendBigEndian(j, width, 2);
  j += std::string("\x01\x01\x11\x00", 4);
  for (int i = 0; i < scans; ++i) j += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x55", 11);
  j += std::string("\xFF\xD9", 2);
  return j;
}

TEST(PictureInspectorTest, StreamsBeyondWhatTheirHeaderAllowsAreRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
    bool within;
  };
  const std::string rows(3 * (1 + 4), '\0');  // 4 × 3, each row a filter byte and four pixels
  // Adam7 of 9 × 9: passes of 2×2, 1×2, 3×1, 2×3, 5×2, 4×5 and 9×4 pixels.
  const size_t adam7 = 2 * 3 + 2 * 2 + 1 * 4 + 3 * 3 + 2 * 6 + 5 * 5 + 4 * 10;
  const std::vector<Case> cases = {
      {"exact rows", greyPng(4, 3, rows), true, true},
      {"one byte more than the rows", greyPng(4, 3, rows + '\0'), true, false},
      {"rows cut short", greyPng(4, 3, rows.substr(1)), true, true},
      {"interlaced rows", greyPng(9, 9, std::string(adam7, '\0'), true), true, true},
      {"interlaced, one byte more", greyPng(9, 9, std::string(adam7 + 1, '\0'), true), true, false},
      {"the 1 × 1 bomb", bombPng(), true, false},
      {"no IEND", greyPng(4, 3, rows).substr(0, greyPng(4, 3, rows).size() - 12), true, false},
      {"PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8), false, false},
      {"progressive JPEG, 10 scans", jpegSkeleton(640, 480, 10), true, true},
      {"progressive JPEG, 65 scans", jpegSkeleton(640, 480, 65), true, false},
      {"JPEG claiming 65535 × 65535", jpegSkeleton(65535, 65535, 1, 0xC0), true, false},
      {"JPEG with no frame size", jpegSkeleton(0, 0, 1, 0xC0), false, false},
      {"JPEG start only", std::string("\xFF\xD8\xFF", 3), false, false},
  };
  for (const Case& c : cases) {
    const auto header = readPictureHeader(c.bytes);
    EXPECT_EQ(header.has_value(), c.readable) << c.name;
    if (header) {
      EXPECT_EQ(withinDecodeLimits(c.bytes, *header, PictureLimits{}), c.within) << c.name;
    }
  }
  // "rows cut short" passes here; the full decode that follows refuses it.
  EXPECT_FALSE(inspectImage(greyPng(4, 3, rows.substr(1))));
  EXPECT_TRUE(inspectImage(greyPng(9, 9, std::string(adam7, '\0'), true)));
}

class UploadInspectionTest : public SchoolServerTest {};

TEST_F(UploadInspectionTest, TheUploadBombIsRefusedForAnyDeviceAndStoresNothing) {
  const std::string before = dump();
  struct Case {
    const char* uid;
    int status;
  };
  for (const Case& c : {Case{"NO-SUCH-DEVICE", 200}, Case{"DEMO-PARENT-02", 415}}) {
    for (const char* mode : {"1", "2"}) {
      auto res = upload(mode, c.uid, bombPng());
      ASSERT_TRUE(res) << c.uid;
      EXPECT_EQ(res->status, c.status) << c.uid;
      EXPECT_EQ(res->body, "ret=-1") << c.uid;
    }
  }
  // The device is known before the file is looked at: to an unknown one, even a file that is
  // no picture at all is only "ret=-1".
  auto res = upload("1", "NO-SUCH-DEVICE", "GIF89a not a picture");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "ret=-1");
  res = upload("72", "DEMO-TEACHER-02", jpegSkeleton(65535, 65535, 1, 0xC0), "P4-1");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(dump(), before);
  EXPECT_FALSE(std::filesystem::exists(dataDir_ / PictureStore::profilePath("DEMO-PARENT-02")));
}

TEST_F(UploadInspectionTest, AnInterlacedPictureWithinItsLimitsIsTaken) {
  const size_t adam7 = 2 * 3 + 2 * 2 + 1 * 4 + 3 * 3 + 2 * 6 + 5 * 5 + 4 * 10;
  auto res = upload("1", "DEMO-PARENT-02", greyPng(9, 9, std::string(adam7, '\0'), true));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "ret=1");
}

TEST_F(UploadInspectionTest, ServedPicturesCarryTheTypeTheyReadAsAndNoSniffing) {
  ASSERT_EQ(upload("1", "DEMO-PARENT-02", greyPng(4, 3, std::string(15, '\0')))->body, "ret=1");
  const std::string path = "/" + PictureStore::profilePath("DEMO-PARENT-02");
  // A file that only starts like a JPEG is served as bytes, not as a picture.
  std::filesystem::create_directories(dataDir_ / "AppProfile");
  {
    std::ofstream out(dataDir_ / PictureStore::backgroundPath("DEMO-PARENT-02"), std::ios::binary);
    out << std::string("\xFF\xD8<html><script>alert(1)</script>", 36);
  }
  struct Case {
    std::string path;
    const char* type;
  };
  for (const Case& c : {Case{path, "image/png"},
                        Case{"/" + PictureStore::backgroundPath("DEMO-PARENT-02"), "application/octet-stream"}}) {
    auto res = client_->Get(c.path.c_str());
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(res->status, 200) << c.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff") << c.path;
  }
}

}  // namespace
}  // namespace school::testing
