// What an uploaded picture claims, read from its header and stream structure without decoding
// it, so that a picture whose decoding would cost far more than its size is refused first.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "images.h"

namespace school {

struct PictureLimits {
  int64_t maxPixels = 16 * 1024 * 1024;
  // Inflated PNG data beyond what its rows take (filter bytes included), in bytes.
  uint64_t maxSurplusInflated = 0;
  // A progressive JPEG is decoded once more for every scan.
  int maxJpegScans = 64;
  std::chrono::milliseconds maxTime{200};
};

// The kind and dimensions a PNG or JPEG header states; nullopt when there is no readable header.
std::optional<ImageInfo> readPictureHeader(std::string_view bytes);

// Whether the picture's stream stays within `limits` for the header `info` read from it: its
// pixels; for a PNG, image data that inflates to no more than its rows take, checked as it
// inflates; for a JPEG, its scan count; all within the time limit.
bool withinDecodeLimits(std::string_view bytes, const ImageInfo& info, const PictureLimits& limits);

}  // namespace school
