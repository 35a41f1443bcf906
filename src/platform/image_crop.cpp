// Cropping and box-filtered scaling of premultiplied RGBA pictures.
#include "platform/image_crop.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Cuts a fractional part out of a picture and shrinks it by averaging. The part becomes whole
// pixels first, then a target size is chosen, and each target pixel takes the mean of the block of
// source pixels it covers.
PixelRect pixelRectOf(const CropPart& part, int width, int height) {
  auto clamp = [](double v, int most) { return std::clamp(static_cast<int>(std::lround(v)), 0, most); };
  // Edges are rounded, not sizes, so neighbouring parts meet: at width 101 both halves share edge
  // 51, giving 51 and 50 pixels.
  const int x0 = clamp(part.x * width, width);
  const int y0 = clamp(part.y * height, height);
  const int x1 = clamp((part.x + part.w) * width, width);
  const int y1 = clamp((part.y + part.h) * height, height);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect fittedSize(int w, int h, int maxSide) {
  const int longer = std::max(w, h);
  if (maxSide <= 0 || longer <= maxSide) return {0, 0, w, h};
  const double scale = static_cast<double>(maxSide) / longer;
  // 4000 x 3000 with maxSide 1000 gives 1000 x 750; 5000 x 2 would round to a height of 0 and is
  // held at 1.
  return {0, 0, std::max(1, static_cast<int>(std::lround(w * scale))),
          std::max(1, static_cast<int>(std::lround(h * scale)))};
}

ImagePtr cropPicture(const Image& image, const CropPart& part, int maxSide) {
  const PixelRect src = pixelRectOf(part, image.width, image.height);
  if (src.w == 0 || src.h == 0) return nullptr;
  const PixelRect dst = fittedSize(src.w, src.h, maxSide);
  auto out = std::make_shared<Image>();
  out->width = dst.w;
  out->height = dst.h;
  out->pixels.resize(static_cast<size_t>(dst.w) * dst.h * 4);
  for (int y = 0; y < dst.h; ++y) {
    // Each block ends where the next starts: 10 rows into 4 start at 0, 2, 5 and 7, so no row is
    // skipped or counted twice.
    const int sy0 = src.y + y * src.h / dst.h;
    const int sy1 = std::max(sy0 + 1, src.y + (y + 1) * src.h / dst.h);
    for (int x = 0; x < dst.w; ++x) {
      const int sx0 = src.x + x * src.w / dst.w;
      const int sx1 = std::max(sx0 + 1, src.x + (x + 1) * src.w / dst.w);
      unsigned long sum[4] = {0, 0, 0, 0};
      for (int sy = sy0; sy < sy1; ++sy) {
        const std::uint8_t* row = &image.pixels[(static_cast<size_t>(sy) * image.width + sx0) * 4];
        for (int sx = sx0; sx < sx1; ++sx, row += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
        }
      }
      const unsigned long n = static_cast<unsigned long>(sy1 - sy0) * static_cast<unsigned long>(sx1 - sx0);
      std::uint8_t* to = &out->pixels[(static_cast<size_t>(y) * dst.w + x) * 4];
      // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
      for (int c = 0; c < 4; ++c) to[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

}  // namespace platform
