// The QImage view of a picture is attached to it and checked against its pixel buffer, so
// a copied Image never draws through a view of another Image's pixels.
#include "qt_image.h"

#include <cstring>

namespace runtime {
namespace {

// Lets pictures be drawn as QImages straight from their pixel buffers. imageFromQImage copies
// pixels into a new picture and attaches a view; qImageOf and scaledOf reach that view through
// nativeOf, which rebuilds it when it no longer fits the picture. A view does not own the pixels,
// so the picture must outlive it.
struct NativeView {
  const std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  QImage image;
  QImage scaled;
  bool scaledSmooth = false;
};

void attachView(const platform::Image& image) {
  auto view = std::make_shared<NativeView>();
  view->pixels = image.pixels.data();
  view->width = image.width;
  view->height = image.height;
  view->image = viewOf(image);
  // Replacing the view also drops the scaled copy kept in the old one.
  image.native = view;
}

}  // namespace

QImage viewOf(const platform::Image& image) {
  // Counted in size_t, so a large picture does not overflow int; 2 by 2 pixels need 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
    return {};
  return QImage(image.pixels.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888_Premultiplied);
}

platform::ImagePtr imageFromQImage(const QImage& source) {
  if (source.isNull()) return nullptr;
  const QImage converted = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  auto image = std::make_shared<platform::Image>();
  image->width = converted.width();
  image->height = converted.height();
  image->pixels.resize(static_cast<size_t>(image->width) * image->height * 4);
  // Copied row by row, because the source's rows may be longer than width * 4 bytes.
  for (int y = 0; y < image->height; ++y)
    std::memcpy(image->pixels.data() + static_cast<size_t>(y) * image->width * 4, converted.constScanLine(y),
                static_cast<size_t>(image->width) * 4);
  attachView(*image);
  return image;
}

namespace {

NativeView& nativeOf(const platform::Image& image) {
  auto* view = static_cast<NativeView*>(image.native.get());
  // A copied Image carries the same native pointer but has its pixels at another address.
  if (!view || view->pixels != image.pixels.data() || view->width != image.width || view->height != image.height) {
    attachView(image);
    view = static_cast<NativeView*>(image.native.get());
  }
  return *view;
}

}  // namespace

const QImage& qImageOf(const platform::Image& image) { return nativeOf(image).image; }

const QImage& scaledOf(const platform::Image& image, QSize size, bool smooth) {
  NativeView& view = nativeOf(image);
  // Only the latest size and smoothness are kept, so a call with others overwrites the image
  // returned before.
  if (view.scaled.size() != size || view.scaledSmooth != smooth) {
    view.scaled =
        view.image.isNull()
            ? QImage()
            : view.image.scaled(size, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    view.scaledSmooth = smooth;
  }
  return view.scaled;
}

}  // namespace runtime
