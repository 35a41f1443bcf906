// Cropping and scaling of decoded pictures in plain code, for adapters without a library of
// their own to do it.
#pragma once

#include "platform/image.h"
#include "platform/image_codec.h"

namespace platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// `part` in whole pixels of a width x height picture, clipped to it (w or h 0: nothing left).
PixelRect pixelRectOf(const CropPart& part, int width, int height);
// The size of a w x h picture scaled down so that its longer side is at most `maxSide`
// (0: kept), proportions kept, never under one pixel.
PixelRect fittedSize(int w, int h, int maxSide);
// The part of `image` inside `part`, scaled down to `maxSide` by averaging the pixels each
// new pixel covers; null when nothing is left.
ImagePtr cropPicture(const Image& image, const CropPart& part, int maxSide);

}  // namespace platform
