// Scanner port: scan one QR code with an overlay picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ScanOptions {
  int results = 1;  // the scan stops after this many codes
  bool rearCamera = true;
  bool torch = false;
  std::string cancelLabel = "Cancel";
  // The artwork laid over the camera view, by name ("overlay", "overlayth", "overlay_1024",
  // "overlay_1024th").
  std::string overlay;
  std::uint32_t accentColour = 0xB53C3C;
  std::uint32_t textColour = 0xFFFFFF;
  int densityX = 1;
  int densityY = 1;
  std::vector<std::string> codeTypes;  // empty: the service's default set
  int refocusInterval = 0;
};

class Scanner {
 public:
  virtual ~Scanner() = default;
  virtual bool available() const = 0;
  // Asks for camera access; the answer is the service's (a scan may start before it).
  virtual void requestAccess() = 0;
  // Starts a scan: `onCode` for each code read, then `onStopped` once the scan ends (after
  // its results or a cancel).
  virtual void scan(const ScanOptions& options, std::function<void(std::string code)> onCode,
                    std::function<void()> onStopped) = 0;
  // Ends a running scan and releases the camera.
  virtual void stop() = 0;
};

}  // namespace platform
