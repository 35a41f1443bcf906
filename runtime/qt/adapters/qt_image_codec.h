// QtImageCodec: the ImageCodec port on QImage; big work runs on the thread pool.
#pragma once

#include <QThreadPool>

#include "app_thread.h"
#include "platform/image_codec.h"
#include "qt_files.h"

namespace runtime {

class QtImageCodec : public platform::ImageCodec {
 public:
  QtImageCodec(AppThread& thread, QtFiles& files);
  // Waits for work still on the pool, which posts back to the app thread.
  ~QtImageCodec() override;

  void decode(std::string bytes, platform::ImageDone done) override;
  void decodeFile(const std::string& path, platform::ImageDone done) override;
  void decodeFileFitted(const std::string& path, int maxSide, platform::ImageDone done) override;
  void encodePng(platform::ImagePtr image, platform::BytesDone done) override;
  void encodePngFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;
  void rotate(platform::ImagePtr image, int degrees, platform::ImageDone done) override;
  void crop(platform::ImagePtr image, const platform::CropPart& part, int maxSide, platform::ImageDone done) override;
  void encodeJpegFile(platform::ImagePtr image, const std::string& path, platform::StoreDone done) override;

  // Work on at most this many bytes (or pixels) runs on the app thread.
  static constexpr size_t kSmallWork = 64 * 1024;
  // Photos to upload: small files, no visible loss at the sizes they are shown.
  static constexpr int kJpegQuality = 88;

  static platform::ImagePtr decodeNow(const std::string& bytes);
  static std::string encodePngNow(const platform::Image& image);
  static platform::ImagePtr rotateNow(const platform::Image& image, int degrees);
  static platform::ImagePtr cropNow(const platform::Image& image, const platform::CropPart& part, int maxSide);
  // JPEG bytes with no metadata block; empty on failure.
  static std::string encodeJpegNow(const platform::Image& image);

 private:
  // Runs `work` (here or on the pool) and delivers `finish` on the app thread.
  template <typename Result>
  void run(bool big, std::function<Result()> work, std::function<void(Result)> finish);

  AppThread& thread_;
  QtFiles& files_;
  QThreadPool pool_;
};

}  // namespace runtime
