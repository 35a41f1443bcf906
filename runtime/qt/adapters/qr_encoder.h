// QrCodeEncoder: the QrEncoder port on libqrencode.
#pragma once

#include "platform/qr_encoder.h"

namespace runtime {

class QrCodeEncoder : public platform::QrEncoder {
 public:
  // Version chosen by the length, level L, 8-bit mode, a 4-module quiet zone, 1 pixel a module.
  platform::ImagePtr encode(const std::string& text) override;
  static constexpr int kQuietZone = 4;
};

}  // namespace runtime
