// The class sheet of linking codes over the real program: every code on the printed pages
// decodes (ZXing) and links its student's card; bad requests mint nothing.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "command_run.h"
#include "server_fixture.h"

namespace school::testing {
namespace {

namespace fs = std::filesystem;

// Runs the `admin codes` command as a child process, reads the QR codes back from the PNG pages or
// the PDF it wrote, and redeems them at the fixture's running server. A `Page` carries grey
// pixels, one byte each, from `readPng` or from the inflated PDF picture into `codesOn`, whose
// texts go on to `cardReachedBy`. The command takes its time from a fixed `--now`, the server from
// `clock_`, so the expiry test depends on how far apart the two stand.
struct Page {
  int width = 0, height = 0;
  std::vector<uint8_t> grey;
};

// A file that cannot be read gives a `Page` of size zero, which the callers' checks on size or
// code count then report.
Page readPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Page page;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return page;
  // Set after the header is read, which fills in the file's own format, and before the buffer is
  // sized: PNG_IMAGE_SIZE then counts one byte per pixel and the pixels are converted to grey.
  image.format = PNG_FORMAT_GRAY;
  page.grey.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, page.grey.data(), 0, nullptr)) return {};
  page.width = static_cast<int>(image.width);
  page.height = static_cast<int>(image.height);
  return page;
}

// The codes on the page in reading order: by row, then left to right.
std::vector<std::string> codesOn(const Page& page) {
  const ZXing::ImageView view(page.grey.data(), page.width, page.height, ZXing::ImageFormat::Lum);
  auto results = ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  std::sort(results.begin(), results.end(), [](const ZXing::Result& a, const ZXing::Result& b) {
    const auto pa = a.position().topLeft(), pb = b.position().topLeft();
    // Codes of one printed row may differ a little in height, so tops within 100 pixels count as
    // the same row: y 500 and 560 are ordered by x, 500 and 900 by y. Rows must therefore stand
    // more than 100 pixels apart.
    if (std::abs(pa.y - pb.y) > 100) return pa.y < pb.y;
    return pa.x < pb.x;
  });
  std::vector<std::string> codes;
  for (const auto& r : results) codes.push_back(r.text());
  return codes;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CodeSheetTest : public SchoolServerTest {
 protected:
  CommandResult codes(std::vector<std::string> args) {
    args.insert(args.begin(), {KELO_SCHOOL_SERVER_BIN, "admin", "codes", "--db", storeAddress(), "--data",
                               dataDir_.string(), "--now", "2026-03-10T10:00"});
    return runCommand(args, dir_);
  }
  // Redeems the code from a new device with an account of its own; the card it reached.
  std::string cardReachedBy(const std::string& code, const std::string& uid) {
    registerSkippedDevice(uid);
    // The request carries the code without its three-letter "VRF" prefix.
    const auto reply = core({{"mode", "2000"}, {"uid", uid}, {"lang", "0"}, {"val", code.substr(3)}});
    // Linked ("CARD|INDEX"), or linked elsewhere as main card ("-3", the card in QRUser).
    if (reply["QR"] == "-3") return reply["QRUser"];
    // "41001|0" gives "41001"; a reply without a bar, such as "-2", comes back whole and shows up
    // in the failed comparison.
    return reply["QR"].substr(0, reply["QR"].find('|'));
  }
};

TEST_F(CodeSheetTest, EveryCodeOnThePngPagesDecodesAndLinksItsStudentsCard) {
  const fs::path sheet = dir_ / "sheet.png";
  const CommandResult r = codes({"--class", "P.4/1", "--out", sheet.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("30 codes for P.4/1, valid until 17 Mar 2026 10:00"), std::string::npos) << r.out;
  std::vector<std::string> found;
  // The first page takes the name asked for, the second gets "-2" before the extension; reading
  // them in this order keeps `found` in student order.
  for (const fs::path& page : {sheet, dir_ / "sheet-2.png"}) {
    const Page p = readPng(page);
    ASSERT_EQ(p.width, 2480) << page;  // A4 at 300 dpi
    ASSERT_EQ(p.height, 3508) << page;
    for (const std::string& code : codesOn(p)) found.push_back(code);
  }
  EXPECT_FALSE(fs::exists(dir_ / "sheet-3.png"));
  ASSERT_EQ(found.size(), 30u);
  // In student-number order; the demo class's cards are 41001 to 41030.
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(found[i]);
    ASSERT_EQ(found[i].rfind("VRF", 0), 0u);
    EXPECT_TRUE(fs::exists(dataDir_ / "codes" / (found[i] + ".png")));
    EXPECT_EQ(cardReachedBy(found[i], "SHEET-" + std::to_string(i)), std::to_string(41001 + i));
  }
}

TEST_F(CodeSheetTest, PdfSheetHoldsEveryPageWithItsCodes) {
  const fs::path sheet = dir_ / "class.pdf";
  const CommandResult r = codes({"--class", "ป.4/1", "--out", sheet.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = contents(sheet);
  ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  // The pages are objects 3 and 6 of the eight whose offsets are checked below.
  EXPECT_NE(pdf.find("/Type /Pages /Kids [3 0 R 6 0 R ] /Count 2"), std::string::npos);
  // The cross-reference table points at each object.
  const size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
  ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
  for (int n = 1; n <= 8; ++n) {
    // "xref\n" and the line "0 9\n" take 9 bytes, then each entry takes 20, beginning with the one
    // for object 0. Object 1's entry thus starts 29 bytes in, and its first ten digits are the
    // offset.
    const size_t offset = std::stoul(pdf.substr(xref + 9 + 20 * n, 10));
    EXPECT_EQ(pdf.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // The first page's picture: A4 at 300 dpi, fifteen codes on it.
  const size_t image = pdf.find("/Subtype /Image");
  ASSERT_NE(image, std::string::npos);
  const size_t length = std::stoul(pdf.substr(pdf.find("/Length ", image) + 8));
  const size_t stream = pdf.find("stream\n", image) + 7;
  Page page{2480, 3508, std::vector<uint8_t>(2480u * 3508u)};
  uLongf size = page.grey.size();
  // `size` goes in as the buffer's room and comes out as the bytes written: a longer picture fails
  // here, a shorter one at the next check.
  ASSERT_EQ(uncompress(page.grey.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + stream), length), Z_OK);
  ASSERT_EQ(size, page.grey.size());
  const auto found = codesOn(page);
  ASSERT_EQ(found.size(), 15u);
  EXPECT_EQ(cardReachedBy(found[14], "SHEET-PDF"), "41015");
}

TEST_F(CodeSheetTest, CodesExpireWhenTold) {
  const fs::path sheet = dir_ / "sheet.png";
  ASSERT_EQ(codes({"--class", "M.1/2", "--out", sheet.string(), "--expires-in", "600"}).status, 0);
  const auto found = codesOn(readPng(sheet));
  ASSERT_EQ(found.size(), 15u);
  // The command ran at 10:00 of the school's day, the server's clock at 10:01.
  clock_->advance(600);
  registerSkippedDevice("SHEET-LATE");
  // The code ran out at 10:10 and the server's clock now reads 10:11, so the reply is "-2" instead
  // of a card.
  EXPECT_EQ(core({{"mode", "2000"}, {"uid", "SHEET-LATE"}, {"lang", "0"}, {"val", found[0].substr(3)}})["QR"], "-2");
}

TEST_F(CodeSheetTest, BadRequestsMintNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  const std::string out = (dir_ / "sheet.pdf").string();
  // Status 2 marks a request that is malformed, status 1 a well-formed one whose class does not
  // exist.
  const Case cases[] = {
      {{"--out", out}, 2, "missing --class"},
      {{"--class", "Q.4/1"}, 2, "bad --class Q.4/1"},
      {{"--class", "P.4"}, 2, "bad --class P.4"},
      {{"--class", "P.6/9"}, 1, "no class P.6/9"},
      {{"--class", "P.4/1", "--out", (dir_ / "sheet.gif").string()}, 2, "bad --out"},
      {{"--class", "P.4/1", "--expires-in", "0"}, 2, "bad --expires-in 0"},
      {{"--class", "P.4/1", "--expires-in", "soon"}, 2, "bad --expires-in soon"},
      {{"--class", "P.4/1", "--ouut", out}, 2, "unknown flag --ouut"},
  };
  const std::string before = dump();
  for (const Case& c : cases) {
    const CommandResult r = codes(c.args);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(dump(), before);
  EXPECT_FALSE(fs::exists(out));
  const CommandResult help = runCommand({KELO_SCHOOL_SERVER_BIN, "admin", "codes", "--help"}, dir_);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: kelo-school-server admin codes"), std::string::npos);
}

}  // namespace
}  // namespace school::testing
