// Scanner port: scan one QR code with an overlay picture.
#pragma once

#include <functional>
#include <string>

#include "platform/image.h"

namespace platform {

struct ScanOptions {
  bool qrOnly = true;
  ImagePtr overlay;
};

class Scanner {
 public:
  virtual ~Scanner() = default;
  virtual bool available() const = 0;
  virtual void scan(const ScanOptions& options, std::function<void(std::string code)> onCode,
                    std::function<void()> onStopped) = 0;
  virtual void stop() = 0;
};

}  // namespace platform
