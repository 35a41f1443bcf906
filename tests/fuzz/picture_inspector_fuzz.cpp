// Fuzzes the upload's picture inspection: the header reader and the stream limits, on any
// bytes. A picture they pass that also decodes fully has the dimensions its header stated.
#include <cstdlib>

#include "fuzz_input.h"
#include "images.h"
#include "picture_inspector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = kelo::fuzz::bytes(data, size);
  const auto header = school::readPictureHeader(bytes);
  if (!header) return 0;
  if (header->width <= 0 || header->height <= 0) std::abort();
  if (!showableOnDevices(*header) || !school::withinDecodeLimits(bytes, *header, school::PictureLimits{})) return 0;
  if (const auto decoded = school::inspectImage(bytes)) {
    if (decoded->kind != header->kind || decoded->width != header->width || decoded->height != header->height) {
      std::abort();
    }
  }
  return 0;
}
