// ImageCodec port: decode JPEG and PNG, encode PNG and JPEG, turn and crop a picture.
// Work may happen off the app thread; callbacks come back on it.
#pragma once

#include <functional>
#include <string>

#include "platform/image.h"

namespace platform {

using ImageDone = std::function<void(ImagePtr)>;     // null when decoding failed
using BytesDone = std::function<void(std::string)>;  // empty when encoding failed
using StoreDone = std::function<void(bool)>;         // false when encoding or writing failed

// A part of a picture in fractions of its width and height (0..1 from the top-left corner).
struct CropPart {
  double x = 0;
  double y = 0;
  double w = 1;
  double h = 1;
};

class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // The picture stands as its EXIF orientation says (a photo uploaded as a phone took it).
  virtual void decode(std::string bytes, ImageDone done) = 0;
  // `path` is below the documents directory.
  virtual void decodeFile(const std::string& path, ImageDone done) = 0;
  // Decodes the file with its longer side at most `maxSide` pixels (kept proportions; 0 or a
  // smaller picture: full size). Always off the app thread: a camera photo takes longer than a
  // frame to decode.
  virtual void decodeFileFitted(const std::string& path, int maxSide, ImageDone done) = 0;
  virtual void encodePng(ImagePtr image, BytesDone done) = 0;
  // Encodes PNG and writes it whole to `path` (below the documents directory, atomically as
  // Files::write does). Both steps may run off the app thread: a large file's write can take
  // longer than a frame.
  virtual void encodePngFile(ImagePtr image, const std::string& path, StoreDone done) = 0;
  // The picture turned by `degrees` (a multiple of 90) about its centre.
  virtual void rotate(ImagePtr image, int degrees, ImageDone done) = 0;
  // The part of the picture inside `part` (fractions of its width and height, clipped to the
  // picture), scaled down with smoothing so that its longer side is at most `maxSide` pixels
  // (0: kept). Null when nothing of the picture is left.
  virtual void crop(ImagePtr image, const CropPart& part, int maxSide, ImageDone done) = 0;
  // Encodes a baseline JPEG that carries no metadata block (no EXIF, XMP, ICC profile or
  // comment) and writes it whole to `path` (below the documents directory, atomically).
  virtual void encodeJpegFile(ImagePtr image, const std::string& path, StoreDone done) = 0;
};

}  // namespace platform
