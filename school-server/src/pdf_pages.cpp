// The few PDF objects a picture-a-page document needs, with their cross-reference table.
#include "pdf_pages.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace school {
namespace {

// Builds the document in one string, appending numbered objects and noting the byte offset where
// each begins, so that the table at the end can point to them. References are written before the
// objects they name, so the order of appending is fixed: catalogue, page tree, then three objects
// a page. Pixels are compressed before their object is written, because its dictionary states the
// compressed length ahead of the data.
std::string deflated(const std::vector<uint8_t>& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress a page");
  // compressBound gave the worst case; compress2 has set size to the bytes really written.
  out.resize(size);
  return out;
}

}  // namespace

std::string pdfOfPages(const std::vector<GreyPicture>& pages) {
  // Objects: 1 catalogue, 2 page tree, then per page: the page, its content, its picture.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  const char* const kA4 = "[0 0 595.28 841.89]";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i is object 3 + 3i, so the second page is 6, its content 7 and its picture 8.
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(3 + 3 * i) + " 0 R ";
  object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const size_t page = 3 + 3 * i;
    object("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(kA4) + " /Contents " + std::to_string(page + 1) +
           " 0 R /Resources << /XObject << /Im0 " + std::to_string(page + 2) + " 0 R >> >> >>");
    // An image is drawn on a unit square; this matrix stretches it to the page, whatever its
    // proportions.
    const std::string draw = "q 595.28 0 0 841.89 0 0 cm /Im0 Do Q";
    object("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
    const std::string picture = deflated(pages[i].pixels);
    object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(pages[i].width) + " /Height " +
           std::to_string(pages[i].height) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode" +
           " /Length " + std::to_string(picture.size()) + " >>\nstream\n" + picture + "\nendstream");
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    char line[24];
    // Table entries must be exactly 20 bytes, hence the padding and the space before the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace school
