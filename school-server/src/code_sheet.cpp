// Layout and files of the linking-code sheet.
#include "code_sheet.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "images.h"
#include "link_codes.h"
#include "pdf_pages.h"

namespace school {
namespace {

// A4 at 300 dots an inch.
constexpr int kPageWidth = 2480, kPageHeight = 3508;
constexpr int kMargin = 118;  // 10 mm
constexpr int kHeadingHeight = 260, kFooterHeight = 60;
constexpr int kColumns = 3, kRows = 5;
// (2480 - 236) / 3 is exactly 748 dots.
constexpr int kCellWidth = (kPageWidth - 2 * kMargin) / kColumns;
// 3508 - 236 - 260 - 60 leaves 2952 dots, so a row is 590 and the 2 left over stay below the grid.
constexpr int kCellHeight = (kPageHeight - 2 * kMargin - kHeadingHeight - kFooterHeight) / kRows;
// About 0.9 mm a module: a version 3 code with its quiet zone is 34 mm wide.
constexpr int kModule = 11, kQuietModules = 4;
// Kept free at the foot of each cell for the three text lines, which leaves 590 - 160 = 430 dots
// to size the code by.
constexpr int kTextSpace = 160;
constexpr uint8_t kCutLine = 190;

void drawCode(GreyPicture& page, const std::string& text, int centreX, int top) {
  const QrModules qr = qrModules(text);
  const int modules = qr.width + 2 * kQuietModules;
  // Modules are whole dots so that all are the same size. A 29-module code is 37 with its quiet
  // zone, and 430 / 37 gives 11; a 33-module code is 41 wide and drops to 10.
  const int module = std::min(kModule, (kCellHeight - kTextSpace) / modules);
  const int left = centreX - modules * module / 2;
  for (int y = 0; y < qr.width; ++y) {
    for (int x = 0; x < qr.width; ++x) {
      // Only dark modules are painted. The quiet zone is just an offset, so nothing else may be
      // drawn there.
      if (qr.at(x, y))
        page.fill(left + (x + kQuietModules) * module, top + (y + kQuietModules) * module, module, module, 0);
    }
  }
}

void drawCutLines(GreyPicture& page, int top, int rows) {
  constexpr int kDash = 24;
  // One line more than there are rows, to close the last one. The upright lines below stop at the
  // same row, so a part-filled page has no empty cells marked out.
  for (int r = 0; r <= rows; ++r) {
    const int y = top + r * kCellHeight;
    for (int x = kMargin; x < kPageWidth - kMargin; x += 2 * kDash) page.fill(x, y, kDash, 2, kCutLine);
  }
  for (int c = 0; c <= kColumns; ++c) {
    const int x = kMargin + c * kCellWidth;
    for (int y = top; y < top + rows * kCellHeight; y += 2 * kDash) {
      // The last dash is cut to end at the grid's edge: with one row of 590 dots it starts at 576
      // and is 14 long.
      page.fill(x, y, 2, std::min(kDash, top + rows * kCellHeight - y), kCutLine);
    }
  }
}

void writeWhole(const std::filesystem::path& path, const std::string& bytes) {
  // The part file lies in the target's own folder, which keeps the rename within one file system.
  const std::filesystem::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + part.string());
  }
  // The inner block has ended, so the stream is closed before the file takes its final name. A
  // failed write throws before this and leaves an earlier sheet as it was.
  std::filesystem::rename(part, path);
}

std::string extensionOf(const std::filesystem::path& out) {
  std::string ext = out.extension().string();
  // Lower case lets ".PDF" pass as ".pdf". The unsigned char matters, as tolower is undefined for
  // negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return ext;
}

}  // namespace

std::vector<GreyPicture> drawCodeSheet(const SheetHeading& heading, const std::vector<SheetEntry>& entries) {
  TextRaster text;
  const int perPage = kColumns * kRows;
  // Rounds up: 31 entries make (31 + 14) / 15 = 3 pages. An empty list still gives one page, with
  // its heading and page number.
  const int pageCount = std::max<int>(1, static_cast<int>((entries.size() + perPage - 1) / perPage));
  const int textWidth = kPageWidth - 2 * kMargin;
  const int gridTop = kMargin + kHeadingHeight;
  std::vector<GreyPicture> pages;
  for (int p = 0; p < pageCount; ++p) {
    GreyPicture page(kPageWidth, kPageHeight);
    text.drawCentred(page, heading.title, kPageWidth / 2, kMargin + 70, 64, true, textWidth);
    text.drawCentred(page, heading.note, kPageWidth / 2, kMargin + 150, 38, false, textWidth);
    text.drawCentred(page, heading.noteTh, kPageWidth / 2, kMargin + 215, 38, false, textWidth);
    const size_t first = static_cast<size_t>(p) * perPage;
    const size_t last = std::min(entries.size(), first + perPage);
    // Rows in use on this page, rounded up: 4 entries take (4 + 2) / 3 = 2.
    const int rows = static_cast<int>((last - first + kColumns - 1) / kColumns);
    drawCutLines(page, gridTop, rows);
    for (size_t i = first; i < last; ++i) {
      const int cell = static_cast<int>(i - first);
      // Cell 4 is column 1 of row 1, with its centre at 118 + 748 + 374 = 1240, the middle of the
      // page.
      const int centreX = kMargin + (cell % kColumns) * kCellWidth + kCellWidth / 2;
      const int top = gridTop + (cell / kColumns) * kCellHeight + 8;
      drawCode(page, entries[i].code, centreX, top);
      // Takes off the 8 dots added to top, so the text starts 430 dots below the cell's upper edge
      // whatever size the code came out.
      const int textTop = top + kCellHeight - kTextSpace - 8;
      const int width = kCellWidth - 40;
      text.drawCentred(page, entries[i].name, centreX, textTop + 40, 44, true, width);
      text.drawCentred(page, entries[i].nameEn, centreX, textTop + 92, 36, false, width);
      text.drawCentred(page, entries[i].caption, centreX, textTop + 138, 32, false, width);
    }
    text.drawCentred(page, std::to_string(p + 1) + " / " + std::to_string(pageCount), kPageWidth / 2,
                     kPageHeight - kMargin - 10, 32, false, textWidth);
    pages.push_back(std::move(page));
  }
  return pages;
}

bool isSheetPath(const std::filesystem::path& out) {
  const std::string ext = extensionOf(out);
  // A file named just ".pdf" is refused, because std::filesystem treats such a name as all stem
  // with no extension.
  return !out.stem().empty() && (ext == ".pdf" || ext == ".png");
}

std::vector<std::filesystem::path> writeCodeSheet(const std::filesystem::path& out,
                                                  const std::vector<GreyPicture>& pages) {
  if (!isSheetPath(out)) throw std::runtime_error("a sheet is a .pdf or .png file: " + out.string());
  // A bare file name has an empty parent, and there is no folder to create for it.
  if (!out.parent_path().empty()) std::filesystem::create_directories(out.parent_path());
  if (extensionOf(out) == ".pdf") {
    writeWhole(out, pdfOfPages(pages));
    return {out};
  }
  std::vector<std::filesystem::path> written;
  for (size_t i = 0; i < pages.size(); ++i) {
    std::filesystem::path path = out;
    // Starts from `out` each time, so numbers do not pile up: "a.png", "a-2.png", "a-3.png". The
    // extension keeps the case it was given in.
    if (i > 0) path.replace_filename(out.stem().string() + "-" + std::to_string(i + 1) + out.extension().string());
    writeWhole(path, encodeGreyPng(pages[i].width, pages[i].height, pages[i].pixels));
    written.push_back(path);
  }
  return written;
}

}  // namespace school
