// ImageCodec port: decode JPEG and PNG, encode PNG, turn a picture about its centre.
// Work may happen off the app thread; callbacks come back on it.
#pragma once

#include <functional>
#include <string>

#include "platform/image.h"

namespace platform {

using ImageDone = std::function<void(ImagePtr)>;     // null when decoding failed
using BytesDone = std::function<void(std::string)>;  // empty when encoding failed
using StoreDone = std::function<void(bool)>;         // false when encoding or writing failed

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
};

}  // namespace platform
