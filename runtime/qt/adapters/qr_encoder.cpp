// QrCodeEncoder: libqrencode modules to a black-on-white premultiplied RGBA picture.
#include "qr_encoder.h"

#include <qrencode.h>

#include <memory>

namespace runtime {

// Encodes the text, then paints the dark modules onto a white square with a border; empty text or
// a failed encoding gives null.
platform::ImagePtr QrCodeEncoder::encode(const std::string& text) {
  if (text.empty()) return nullptr;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                       &QRcode_free);
  if (!code) return nullptr;
  const int modules = code->width;
  const int side = modules + 2 * kQuietZone;
  auto image = std::make_shared<platform::Image>();
  image->width = image->height = side;
  // Filling with 0xFF also sets alpha, so dark modules need only their three colour bytes cleared.
  image->pixels.assign(static_cast<size_t>(side) * side * 4, 0xFF);
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      // Only the lowest bit holds the colour; libqrencode uses the others for module roles.
      if (!(code->data[y * modules + x] & 1)) continue;
      std::uint8_t* px = &image->pixels[(static_cast<size_t>(y + kQuietZone) * side + x + kQuietZone) * 4];
      px[0] = px[1] = px[2] = 0;
    }
  }
  return image;
}

}  // namespace runtime
