// QImageCodec: the ImageCodec port on QImage, decoding and encoding on a thread pool and
// answering on the thread of the Qt event loop.
#pragma once

#include <string>

#include "platform/image_codec.h"

namespace kelo::bench {

class QImageCodec : public platform::ImageCodec {
 public:
  explicit QImageCodec(std::string documentsDir) : documents_(std::move(documentsDir)) {}
  void decode(std::string bytes, platform::ImageDone done) override;
  void decodeFile(const std::string& path, platform::ImageDone done) override;
  void encodePng(platform::ImagePtr image, platform::BytesDone done) override;
  void rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) override;

  // Synchronous helpers for preparing inputs.
  static platform::ImagePtr decodeNow(const std::string& bytes);
  static std::string encodeNow(const platform::Image& image, const char* format, int quality = -1);

 private:
  std::string documents_;
};

}  // namespace kelo::bench
