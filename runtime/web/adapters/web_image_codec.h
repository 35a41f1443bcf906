// WebImageCodec: the ImageCodec port on the browser's own decoders (createImageBitmap, which
// also stands a photo as its EXIF orientation says) and PNG encoder (OffscreenCanvas). The
// browser works off the app's turn; results come back as app events.
#pragma once

#include <map>

#include "app_events.h"
#include "platform/image_codec.h"
#include "web_files.h"

namespace runtime::web {

class WebImageCodec : public platform::ImageCodec {
 public:
  WebImageCodec(AppEvents& events, WebFiles& files) : events_(events), files_(files) {}

  void decode(std::string bytes, platform::ImageDone done) override;
  void decodeFile(const std::string& path, platform::ImageDone done) override;
  void decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) override;
  void encodePng(platform::ImagePtr image, platform::BytesDone done) override;
  void encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;
  void rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) override;
  void crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide, platform::ImageDone done) override;
  void encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;

  // The browser's results (from the page's script): straight RGBA pixels, or PNG bytes.
  void decoded(int id, int width, int height, const std::uint8_t* rgba);
  void encoded(int id, std::string png);

 private:
  void start(std::string bytes, int maxSide, platform::ImageDone done);
  void encode(platform::ImagePtr image, bool jpeg, platform::BytesDone done);

  AppEvents& events_;
  WebFiles& files_;
  std::map<int, platform::ImageDone> decoding_;
  std::map<int, platform::BytesDone> encoding_;
  int next_ = 1;
};

}  // namespace runtime::web
