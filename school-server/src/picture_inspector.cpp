// Header and stream checks of PNG and JPEG bytes; only PNG image data is inflated, into a
// small scratch buffer that is thrown away.
#include "picture_inspector.h"

#include <zlib.h>

#include <array>

namespace school {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t bigEndian32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8 | static_cast<uint8_t>(b[at + 3]);
}

uint16_t bigEndian16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}

uint8_t byteAt(std::string_view b, size_t at) { return static_cast<uint8_t>(b[at]); }

// PNG: the IHDR fields that size the rows.
struct PngHeader {
  uint32_t width = 0, height = 0;
  int bitsPerPixel = 0;
  bool interlaced = false;
};

std::optional<PngHeader> pngHeader(std::string_view b) {
  // Signature, then IHDR: length 13, type, width, height, depth, colour type, compression,
  // filter, interlace.
  if (b.size() < 33 || b.substr(0, 8) != kPngSignature || bigEndian32(b, 8) != 13 || b.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  PngHeader h;
  h.width = bigEndian32(b, 16);
  h.height = bigEndian32(b, 20);
  const int depth = byteAt(b, 24);
  // Channels of each colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
  constexpr std::array<int, 7> kChannels{1, 0, 3, 1, 2, 0, 4};
  const uint8_t colourType = byteAt(b, 25);
  const int channels = colourType < kChannels.size() && !(colourType == 3 && depth > 8) ? kChannels[colourType] : 0;
  const bool depthKnown = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  if (!channels || !depthKnown || byteAt(b, 26) != 0 || byteAt(b, 27) != 0 || byteAt(b, 28) > 1) return std::nullopt;
  if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu) return std::nullopt;
  h.bitsPerPixel = channels * depth;
  h.interlaced = byteAt(b, 28) == 1;
  return h;
}

// The bytes a PNG's rows inflate to: each row of each pass one filter byte and its pixels.
uint64_t pngRowBytes(const PngHeader& h) {
  const auto rows = [&](uint64_t width, uint64_t height) {
    if (width == 0 || height == 0) return uint64_t{0};
    return height * (1 + (width * static_cast<uint64_t>(h.bitsPerPixel) + 7) / 8);
  };
  if (!h.interlaced) return rows(h.width, h.height);
  // Adam7: each pass's first column and row, and its steps.
  constexpr std::array<std::array<uint64_t, 4>, 7> passes{
      {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  uint64_t total = 0;
  for (const auto& [x0, y0, dx, dy] : passes) {
    const uint64_t w = h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0;
    const uint64_t ht = h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0;
    total += rows(w, ht);
  }
  return total;
}

bool pngWithinLimits(std::string_view b, const PngHeader& h, const PictureLimits& limits, Clock::time_point deadline) {
  const uint64_t most = pngRowBytes(h) + limits.maxSurplusInflated;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::array<unsigned char, 8 * 1024> scratch;
  uint64_t inflated = 0;
  bool ended = false, ok = true;
  size_t at = 8;
  while (ok) {
    if (b.size() - at < 12) {
      ok = false;
      break;
    }
    const uint32_t length = bigEndian32(b, at);
    const std::string_view type = b.substr(at + 4, 4);
    if (length > b.size() - at - 12) {
      ok = false;
      break;
    }
    if (type == "IEND") break;
    if (type == "IDAT" && !ended) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.data() + at + 8));
      z.avail_in = length;
      while (z.avail_in > 0 && !ended) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        inflated += scratch.size() - z.avail_out;
        if (result == Z_STREAM_END) {
          ended = true;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
          ok = false;
          break;
        }
        if (inflated > most || Clock::now() > deadline) {
          ok = false;
          break;
        }
      }
    }
    at += 12 + static_cast<size_t>(length);
  }
  inflateEnd(&z);
  return ok && ended;
}

bool isStartOfFrame(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// JPEG: the frame's dimensions, and the number of scans when `scans` is given; walks the
// markers and skips each scan's entropy-coded data. False when the structure is broken.
bool walkJpeg(std::string_view b, ImageInfo& info, int* scans, Clock::time_point deadline) {
  if (b.size() < 4 || byteAt(b, 0) != 0xFF || byteAt(b, 1) != 0xD8) return false;
  bool framed = false;
  int seen = 0;
  size_t at = 2;
  for (;;) {
    if (at >= b.size() || byteAt(b, at) != 0xFF) return false;
    while (at < b.size() && byteAt(b, at) == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return false;
    const uint8_t marker = byteAt(b, at++);
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (b.size() - at < 2) return false;
    const uint16_t length = bigEndian16(b, at);
    if (length < 2 || length > b.size() - at) return false;
    if (isStartOfFrame(marker)) {
      if (framed || length < 8) return false;
      info.height = bigEndian16(b, at + 3);
      info.width = bigEndian16(b, at + 5);
      framed = true;
      if (!scans) return true;
    }
    at += length;
    if (marker != 0xDA) continue;
    if (!framed) return false;
    if (++seen > *scans) return false;
    // Entropy-coded data up to the next marker that is neither a stuffed byte nor a restart.
    while (at + 1 < b.size() && !(byteAt(b, at) == 0xFF && byteAt(b, at + 1) != 0 &&
                                  (byteAt(b, at + 1) < 0xD0 || byteAt(b, at + 1) > 0xD7))) {
      ++at;
    }
    if (Clock::now() > deadline) return false;
  }
  if (scans) *scans = seen;
  return framed && seen > 0;
}

}  // namespace

std::optional<ImageInfo> readPictureHeader(std::string_view bytes) {
  if (const auto h = pngHeader(bytes)) {
    return ImageInfo{ImageKind::Png, static_cast<int>(h->width), static_cast<int>(h->height)};
  }
  ImageInfo info{ImageKind::Jpeg, 0, 0};
  if (walkJpeg(bytes, info, nullptr, Clock::now() + std::chrono::seconds(1)) && info.width > 0 && info.height > 0) {
    return info;
  }
  return std::nullopt;
}

bool withinDecodeLimits(std::string_view bytes, const ImageInfo& info, const PictureLimits& limits) {
  if (static_cast<int64_t>(info.width) * info.height > limits.maxPixels) return false;
  const Clock::time_point deadline = Clock::now() + limits.maxTime;
  if (info.kind == ImageKind::Png) {
    const auto h = pngHeader(bytes);
    return h && pngWithinLimits(bytes, *h, limits, deadline);
  }
  ImageInfo walked = info;
  int scans = limits.maxJpegScans;
  return walkJpeg(bytes, walked, &scans, deadline);
}

}  // namespace school
