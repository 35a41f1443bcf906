// WebQrEncoder: the QrEncoder port on the page's QR library (qrcode-generator): byte mode,
// error correction L, the smallest version that holds the text, as the Qt adapter encodes.
#pragma once

#include "platform/qr_encoder.h"

namespace runtime::web {

class WebQrEncoder : public platform::QrEncoder {
 public:
  static constexpr int kQuietZone = 4;
  platform::ImagePtr encode(const std::string& text) override;
};

}  // namespace runtime::web
