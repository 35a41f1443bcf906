// The printable sheet of a class's linking codes: A4 pages at 300 dpi, three codes across and
// five down, each with the student's names and class under it, cut lines between them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "text_raster.h"

namespace school {

struct SheetEntry {
  std::string code;     // the QR code's text
  std::string name;     // the first name line (Thai)
  std::string nameEn;   // the second name line
  std::string caption;  // number, class and card
};

struct SheetHeading {
  std::string title;  // the class, in both languages
  std::string note;   // how to scan and until when
  std::string noteTh;
};

// The pages, codes in the order given: left to right, then down.
std::vector<GreyPicture> drawCodeSheet(const SheetHeading& heading, const std::vector<SheetEntry>& entries);

// Writes the pages to `out`: a PDF of every page (".pdf"), or PNG pictures (".png"), the first
// at `out` and page n at "<stem>-n.png". Each file is written whole or not at all. Returns the
// paths written.
std::vector<std::filesystem::path> writeCodeSheet(const std::filesystem::path& out,
                                                  const std::vector<GreyPicture>& pages);

// True when `out` names a kind of sheet writeCodeSheet writes.
bool isSheetPath(const std::filesystem::path& out);

}  // namespace school
