// A decoded picture: premultiplied RGBA, 8 bits a channel, rows top to bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
  // A renderer's own copy of the picture, attached on first use so that it is built once.
  mutable std::shared_ptr<void> native;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace platform
