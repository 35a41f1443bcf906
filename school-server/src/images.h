// Pictures: a small RGBA canvas for the drawn demo pictures, PNG encoding, and the check
// that an uploaded file really is a JPEG or PNG picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace school {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill);
  int width() const { return width_; }
  int height() const { return height_; }
  void set(int x, int y, Rgba c);
  // Shapes blended over the canvas with the colour's alpha; coordinates in pixels.
  void fillRect(int x, int y, int w, int h, Rgba c);
  void fillEllipse(double cx, double cy, double rx, double ry, Rgba c);
  void fillRoundRect(int x, int y, int w, int h, int radius, Rgba c);
  void fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgba c);
  // Top-to-bottom blend from `top` to `bottom`.
  void verticalGradient(Rgba top, Rgba bottom);
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  void blend(int x, int y, Rgba c);
  int width_, height_;
  std::vector<uint8_t> pixels_;  // RGBA rows
};

// PNG bytes of the canvas (8-bit RGBA).
std::string encodePng(const Canvas& canvas);
// PNG bytes of a grey picture given as one byte per pixel.
std::string encodeGreyPng(int width, int height, const std::vector<uint8_t>& grey);

enum class ImageKind { Png, Jpeg };
struct ImageInfo {
  ImageKind kind;
  int width;
  int height;
};

// The kind and size of `bytes` when they decode completely as a PNG or a baseline or
// progressive JPEG picture of sane dimensions; nullopt otherwise.
std::optional<ImageInfo> inspectImage(std::string_view bytes);

// Whether the devices can show the picture: at most 8192 pixels a side and 16 Mi pixels, which
// decode to 64 MiB at four bytes a pixel: half the phone runtime's 128 MB decoder limit, so a
// converted copy fits too.
bool showableOnDevices(const ImageInfo& info);

}  // namespace school
