// Canvas drawing, PNG encoding (libpng) and full decoding checks (libpng, libjpeg).
#include "images.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace school {

namespace {
// Bounds on what the decoders below accept. The side limit alone would let 10000 x 10000 through,
// 100 million pixels, so the pixel limit cuts in as well: 8000 x 5000 is exactly 40 million and
// still passes.
constexpr int kMaxSide = 10000;
constexpr int64_t kMaxPixels = 40'000'000;
constexpr long kMaxJpegMemory = 128L * 1024 * 1024;
}  // namespace

// Pixels lie row by row, four bytes each in the order r, g, b, a. The width is widened to size_t
// first, so the whole product is computed in that type.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

// Replaces the pixel, alpha included, where blend() mixes. Points outside the canvas are ignored,
// so callers need not clip. At width 10, point (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
void Canvas::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// Lays `c` over the pixel, weighted by its alpha, with divisions rounding down: red 200 at alpha
// 128 over red 100 gives (25600 + 12700) / 255 = 150. Alpha 0 leaves the pixel as it was and 255
// replaces it.
void Canvas::blend(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const int a = c.a;
  p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
  p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
  p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
  p[3] = static_cast<uint8_t>(std::min(255, a + p[3] * (255 - a) / 255));
}

// Clips the loops to the canvas rather than relying on blend() to drop each outside point: x = -3
// with w = 5 touches columns 0 and 1 only. A zero or negative size draws nothing.
void Canvas::fillRect(int x, int y, int w, int h, Rgba c) {
  for (int yy = std::max(0, y); yy < std::min(height_, y + h); ++yy) {
    for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx) blend(xx, yy, c);
  }
}

void Canvas::fillEllipse(double cx, double cy, double rx, double ry, Rgba c) {
  const int y0 = std::max(0, static_cast<int>(cy - ry - 1));
  const int y1 = std::min(height_ - 1, static_cast<int>(cy + ry + 1));
  const int x0 = std::max(0, static_cast<int>(cx - rx - 1));
  const int x1 = std::min(width_ - 1, static_cast<int>(cx + rx + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distance of the pixel's centre from the ellipse's, scaled so that 1.0 is the outline
      // whatever the two radii are.
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      // One pixel of soft edge.
      const double edge = 1.0 / std::max(1.0, std::min(rx, ry));
      // With both radii 10, `edge` is 0.1: full colour up to d = 0.9, nothing from 1.1 on, and
      // half the alpha at d = 1.0, since (1.1 - 1.0) / 0.2 = 0.5.
      if (d <= 1.0 - edge) {
        blend(x, y, c);
      } else if (d < 1.0 + edge) {
        Rgba soft = c;
        soft.a = static_cast<uint8_t>(c.a * (1.0 + edge - d) / (2 * edge));
        blend(x, y, soft);
      }
    }
  }
}

// Built from a middle column, two side strips and four corners that do not overlap while 2 *
// radius fits in both w and h. A translucent colour would show darker seams wherever a pixel was
// blended twice.
void Canvas::fillRoundRect(int x, int y, int w, int h, int radius, Rgba c) {
  fillRect(x + radius, y, w - 2 * radius, h, c);
  fillRect(x, y + radius, radius, h - 2 * radius, c);
  fillRect(x + w - radius, y + radius, radius, h - 2 * radius, c);
  for (int yy = 0; yy < radius; ++yy) {
    for (int xx = 0; xx < radius; ++xx) {
      // One corner is tested and mirrored to the other three. With radius 4, the outermost pixel
      // is 3.5 away on both axes, 24.5 > 16, and stays empty; the one diagonally inward gives 12.5
      // and is filled.
      const double dx = radius - xx - 0.5;
      const double dy = radius - yy - 0.5;
      if (dx * dx + dy * dy <= static_cast<double>(radius) * radius) {
        blend(x + xx, y + yy, c);
        blend(x + w - 1 - xx, y + yy, c);
        blend(x + xx, y + h - 1 - yy, c);
        blend(x + w - 1 - xx, y + h - 1 - yy, c);
      }
    }
  }
}

void Canvas::fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgba c) {
  const int minX = std::max(0, static_cast<int>(std::min({x0, x1, x2})));
  const int maxX = std::min(width_ - 1, static_cast<int>(std::max({x0, x1, x2})) + 1);
  const int minY = std::max(0, static_cast<int>(std::min({y0, y1, y2})));
  const int maxY = std::min(height_ - 1, static_cast<int>(std::max({y0, y1, y2})) + 1);
  // Twice the signed area of the triangle a, b, p: its sign tells on which side of the line from a
  // to b the point lies, and zero means on the line.
  auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double e0 = edge(x0, y0, x1, y1, px, py);
      const double e1 = edge(x1, y1, x2, y2, px, py);
      const double e2 = edge(x2, y2, x0, y0, px, py);
      // Accepting all signs alike, positive or negative, lets the corners come in either winding
      // order. For (0,0), (4,0), (0,4) the centre (0.5, 0.5) gives 2, 12 and 2 and is filled,
      // while (3.5, 3.5) gives -12 for the second edge against 14 for the first and is skipped.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) blend(x, y, c);
    }
  }
}

// Overwrites the whole canvas with opaque rows, ignoring the alpha of both colours, so it belongs
// before any other drawing. The last row gets `bottom` exactly; a canvas one row high gets `top`,
// which also avoids dividing by zero.
void Canvas::verticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    const double t = height_ > 1 ? static_cast<double>(y) / (height_ - 1) : 0;
    const Rgba c{static_cast<uint8_t>(top.r + (bottom.r - top.r) * t),
                 static_cast<uint8_t>(top.g + (bottom.g - top.g) * t),
                 static_cast<uint8_t>(top.b + (bottom.b - top.b) * t), 255};
    for (int x = 0; x < width_; ++x) set(x, y, c);
  }
}

namespace {

// libpng's write callback: the io pointer is the `out` string that encodeRows() registered.
void appendPng(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

// Shared by both encoders; `stride` is the number of bytes from one row to the next. A libpng
// error, such as a zero width or height, jumps back to the setjmp below and leaves as an
// exception.
std::string encodeRows(int width, int height, int colorType, const uint8_t* data, size_t stride) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("png: out of memory");
  png_infop info = png_create_info_struct(png);
  // A second return from setjmp means libpng failed. Throwing from here, after the jump, keeps the
  // exception from having to unwind through libpng's C frames.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png: encoding failed");
  }
  png_set_write_fn(png, &out, appendPng, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(data + static_cast<size_t>(y) * stride));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngReader {
  std::string_view bytes;
  size_t pos = 0;
};

// libpng wants exactly `size` bytes or an error, so a short stream ends the decoding through
// png_error, which does not return. `pos` never passes the end, which keeps the subtraction from
// wrapping.
void readPng(png_structp png, png_bytep data, png_size_t size) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (reader->bytes.size() - reader->pos < size) png_error(png, "truncated");
  std::memcpy(data, reader->bytes.data() + reader->pos, size);
  reader->pos += size;
}

void pngWarning(png_structp, png_const_charp) {}
// Replaces the default handler, which prints to stderr. An error handler must not return to
// libpng, hence the jump.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Decodes the picture to its end and throws the pixels away, so that damage behind a good header
// is found too. One row buffer serves for all rows, as nobody looks at the content.
std::optional<ImageInfo> inspectPng(std::string_view bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
    return std::nullopt;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  PngReader reader{bytes, 0};
  // Declared ahead of setjmp and only resized later, so an error jump does not leap over its
  // construction and its destructor still runs.
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  png_set_read_fn(png, &reader, readPng);
  // Makes png_read_info fail on a longer side; the product of the sides is checked separately
  // below.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  // Seven passes for an interlaced picture, one otherwise. This must precede png_read_update_info,
  // which settles the row size asked for next.
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  row.resize(png_get_rowbytes(png, info));
  for (int p = 0; p < passes; ++p) {
    for (int y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
  }
  // Reads on to the end chunk, so a file cut off after its pixel data is refused as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return ImageInfo{ImageKind::Png, width, height};
}

// `mgr` must stay the first member: libjpeg hands back only a pointer to it, which jpegExit()
// casts to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg's default handler ends the process, so a broken picture has to jump out instead.
void jpegExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegMessage(j_common_ptr) {}

std::optional<ImageInfo> inspectJpeg(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xD8 ||
      static_cast<uint8_t>(bytes[2]) != 0xFF) {
    return std::nullopt;
  }
  // Zeroed because jpeg_create_decompress can itself fail into the setjmp branch, where the
  // destroy call must find no memory manager to release.
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegExit;
  err.mgr.output_message = jpegMessage;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  // A progressive picture keeps all its coefficients in memory; bound what a stream may claim.
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_start_decompress(&cinfo);
  // The output sizes are valid only once decompression has started.
  row.resize(static_cast<size_t>(cinfo.output_width) * cinfo.output_components);
  // Each call advances output_scanline. All rows must be read, as jpeg_finish_decompress treats an
  // early finish as an error.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  // A stream that ends before its last marker makes libjpeg warn; count that as broken.
  const bool clean = err.mgr.num_warnings == 0;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (!clean) return std::nullopt;
  return ImageInfo{ImageKind::Jpeg, width, height};
}

}  // namespace

std::string encodePng(const Canvas& canvas) {
  return encodeRows(canvas.width(), canvas.height(), PNG_COLOR_TYPE_RGBA, canvas.pixels().data(),
                    static_cast<size_t>(canvas.width()) * 4);
}

std::string encodeGreyPng(int width, int height, const std::vector<uint8_t>& grey) {
  return encodeRows(width, height, PNG_COLOR_TYPE_GRAY, grey.data(), static_cast<size_t>(width));
}

// The kind is told from the leading bytes, never from a name or declared type. Data that is
// neither kind, or does not decode, gives nullopt.
std::optional<ImageInfo> inspectImage(std::string_view bytes) {
  if (auto png = inspectPng(bytes)) return png;
  return inspectJpeg(bytes);
}

// Stricter than the decoding limits: 5000 x 4000 passes inspectImage() but has 20 million pixels
// and is refused here, while 8192 x 2048 meets both limits exactly and is accepted.
bool showableOnDevices(const ImageInfo& info) {
  constexpr int kMaxShownSide = 8192;
  constexpr int64_t kMaxShownPixels = 16 * 1024 * 1024;
  return info.width <= kMaxShownSide && info.height <= kMaxShownSide &&
         static_cast<int64_t>(info.width) * info.height <= kMaxShownPixels;
}

}  // namespace school
