// QrCodeEncoder: libqrencode modules to a black-on-white premultiplied RGBA picture.
#include "qr_encoder.h"

#include <qrencode.h>

#include <memory>

#include "qr_picture.h"

namespace runtime {

// Encodes text as a QR picture, or gives null when the text is empty or the library makes no code
// from it.
platform::ImagePtr QrCodeEncoder::encode(const std::string& text) {
  if (text.empty()) return nullptr;
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                       &QRcode_free);
  if (!code) return nullptr;
  const int modules = code->width;
  // Modules lie row by row, a byte each, the lowest bit set for dark: at width 21, (3, 2) is byte
  // 45.
  return qrPicture(modules, kQuietZone, [&](int x, int y) { return (code->data[y * modules + x] & 1) != 0; });
}

}  // namespace runtime
