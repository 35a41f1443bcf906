// The picture of a QR code's modules.
#include "qr_picture.h"

#include <cstdint>
#include <memory>

namespace runtime {

// Starts from an image filled with 0xFF, so the quiet zone and light modules need no drawing, then
// zeroes three of the four bytes of each dark module's pixel; 21 modules with a zone of 4 give 29
// × 29.
platform::ImagePtr qrPicture(int modules, int quietZone, const std::function<bool(int x, int y)>& dark) {
  const int side = modules + 2 * quietZone;
  auto image = std::make_shared<platform::Image>();
  image->width = image->height = side;
  image->pixels.assign(static_cast<size_t>(side) * side * 4, 0xFF);
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      if (!dark(x, y)) continue;
      std::uint8_t* px = &image->pixels[(static_cast<size_t>(y + quietZone) * side + x + quietZone) * 4];
      px[0] = px[1] = px[2] = 0;
    }
  }
  return image;
}

}  // namespace runtime
