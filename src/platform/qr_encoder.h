// QrEncoder port: text to a QR code picture.
#pragma once

#include <string>

#include "platform/image.h"

namespace platform {

class QrEncoder {
 public:
  virtual ~QrEncoder() = default;
  // Black modules on white, with the quiet zone, one pixel a module; null on failure.
  virtual ImagePtr encode(const std::string& text) = 0;
};

}  // namespace platform
