// Between platform::Image (premultiplied RGBA8) and QImage, sharing the pixels.
#pragma once

#include <QImage>

#include "platform/image.h"

namespace runtime {

// A picture from a QImage of any format, its QImage kept in Image::native.
platform::ImagePtr imageFromQImage(const QImage& image);
// The QImage (Format_RGBA8888_Premultiplied) over the picture's pixels, built once and kept
// in Image::native; app thread only.
const QImage& qImageOf(const platform::Image& image);
// The picture scaled to `size` in the renderer's own format, kept beside the view until a
// different size is asked for; app thread only.
const QImage& scaledOf(const platform::Image& image, QSize size, bool smooth);
// A fresh QImage over the picture's pixels that leaves Image::native alone; any thread.
QImage viewOf(const platform::Image& image);

}  // namespace runtime
