// Fuzzes the picture decoders' entry point of the device runtime: any bytes as a picture.
#include <QGuiApplication>
#include <cstdlib>

#include "fuzz_input.h"
#include "qt_image_codec.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ImagePtr image = runtime::QtImageCodec::decodeNow(std::string(kelo::fuzz::bytes(data, size)));
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0) std::abort();
  if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4) std::abort();
  return 0;
}
