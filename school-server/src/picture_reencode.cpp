// Re-encoding of taken pictures with libjpeg and libpng.
#include "picture_reencode.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "images.h"

namespace school {
namespace {

// Decodes a picture to raw pixels and encodes those afresh in the same format, so the result is
// built from pixels and not from the bytes received. A JPEG passes through decodeJpeg, which also
// reports its EXIF orientation, then upright, then encodeJpeg; a PNG is read by libpng into a
// Canvas and written by encodePng. A refused or undecodable picture comes back as nullopt. Errors
// inside libjpeg arrive by longjmp, so each function using it sets its own landing point first.
constexpr int kJpegQuality = 88;
constexpr long kMaxJpegMemory = 128L * 1024 * 1024;

struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // three bytes a pixel, rows top to bottom
};

// mgr has to stay the first member: libjpeg hands back a pointer to it, which jpegExit casts to
// the whole struct to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, and its default ends the process; this jumps
// back into the decoder or encoder that was running.
void jpegExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void jpegMessage(j_common_ptr) {}

// Reads an unsigned number of up to four bytes in either byte order: 01 12 big-endian and 12 01
// little-endian both give 0x0112. The caller checks that the bytes lie inside the block.
uint32_t readTiff(const uint8_t* p, bool little, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(p[little ? i : bytes - 1 - i]) << (8 * i);
  return v;
}

// The orientation tag of an EXIF block ("Exif\0\0" and a TIFF structure); 1 when absent.
int exifOrientation(const uint8_t* data, size_t size) {
  // Fourteen bytes are the six of the EXIF prefix and the eight of the TIFF header, so the fixed
  // reads below stay inside the block.
  if (size < 14 || std::string_view(reinterpret_cast<const char*>(data), 6) != std::string_view("Exif\0\0", 6)) {
    return 1;
  }
  const uint8_t* tiff = data + 6;
  const size_t n = size - 6;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  const uint32_t ifd = readTiff(tiff + 4, little, 4);
  // The directory offset counts from the TIFF header, not from the EXIF prefix, and must leave
  // room for the two-byte entry count.
  if (ifd > n - 2 || n < 8) return 1;
  const uint32_t entries = readTiff(tiff + ifd, little, 2);
  for (uint32_t i = 0; i < entries; ++i) {
    // Entries are 12 bytes each after the count. The count comes from the file, so each entry is
    // checked against the block's end before it is read.
    const size_t at = ifd + 2 + static_cast<size_t>(i) * 12;
    if (at + 12 > n) break;
    if (readTiff(tiff + at, little, 2) == 0x0112) {
      // The value field starts 8 bytes into the entry, and a two-byte value occupies its first two
      // bytes in both byte orders.
      const int v = static_cast<int>(readTiff(tiff + at + 8, little, 2));
      return v >= 1 && v <= 8 ? v : 1;
    }
  }
  return 1;
}

// The picture turned as an EXIF orientation code says (mirrored codes are only turned).
Rgb upright(Rgb in, int orientation) {
  // Clockwise quarter turns. With one, a picture 3 wide and 2 high becomes 2 wide and 3 high: its
  // top left pixel (0, 0) moves to (1, 0), the top right, and (2, 1) moves to (0, 2), the bottom
  // left.
  int quarter = 0;
  if (orientation == 6 || orientation == 5) quarter = 1;
  if (orientation == 3 || orientation == 4) quarter = 2;
  if (orientation == 8 || orientation == 7) quarter = 3;
  if (quarter == 0) return in;
  Rgb out;
  out.width = quarter == 2 ? in.width : in.height;
  out.height = quarter == 2 ? in.height : in.width;
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      int nx = x, ny = y;
      if (quarter == 1) nx = in.height - 1 - y, ny = x;  // a quarter clockwise
      if (quarter == 2) nx = in.width - 1 - x, ny = in.height - 1 - y;
      if (quarter == 3) nx = y, ny = in.width - 1 - x;
      const uint8_t* from = &in.pixels[(static_cast<size_t>(y) * in.width + x) * 3];
      uint8_t* to = &out.pixels[(static_cast<size_t>(ny) * out.width + nx) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return out;
}

std::optional<Rgb> decodeJpeg(std::string_view bytes, int& orientation) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegExit;
  err.mgr.output_message = jpegMessage;
  Rgb rgb;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  // libjpeg discards APP1 blocks unless asked before the header is read; without this the marker
  // list below would hold no EXIF.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return std::nullopt;
  }
  orientation = 1;
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    // APP1 also carries other metadata, such as XMP, which yields 1 here, so the search goes on to
    // the next block.
    if (m->marker == JPEG_APP0 + 1) orientation = exifOrientation(m->data, m->data_length);
    if (orientation != 1) break;
  }
  // Has to be set between reading the header and starting decompression; it makes grey pictures
  // come out with three bytes a pixel too, as the buffer size assumes.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  rgb.width = static_cast<int>(cinfo.output_width);
  rgb.height = static_cast<int>(cinfo.output_height);
  rgb.pixels.resize(static_cast<size_t>(rgb.width) * rgb.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {&rgb.pixels[static_cast<size_t>(cinfo.output_scanline) * rgb.width * 3]};
    jpeg_read_scanlines(&cinfo, rows, 1);
  }
  // libjpeg only warns about damaged or truncated data and fills in the gaps, so a warning count
  // above zero refuses the picture.
  const bool clean = err.mgr.num_warnings == 0;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (!clean) return std::nullopt;
  return rgb;
}

std::optional<std::string> encodeJpeg(const Rgb& rgb) {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegExit;
  err.mgr.output_message = jpegMessage;
  unsigned char* out = nullptr;
  unsigned long size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return std::nullopt;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width);
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  // Not even the JFIF block: the served file carries the picture and nothing else.
  cinfo.write_JFIF_header = FALSE;
  cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {const_cast<uint8_t*>(&rgb.pixels[static_cast<size_t>(cinfo.next_scanline) * rgb.width * 3])};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // out and size are settled only once jpeg_finish_compress has run. libjpeg allocated the buffer
  // with malloc, so it is copied and then freed here.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

std::optional<std::string> reencodePng(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Set after the header read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it. libpng then converts palette, grey and 16-bit pictures to four bytes a
  // pixel.
  image.format = PNG_FORMAT_RGBA;
  Canvas canvas(static_cast<int>(image.width), static_cast<int>(image.height), Rgba{0, 0, 0, 0});
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top to bottom, which the index below relies on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * canvas.width() + x) * 4];
      canvas.set(x, y, Rgba{p[0], p[1], p[2], p[3]});
    }
  }
  return encodePng(canvas);
}

}  // namespace

std::optional<std::string> reencodePicture(std::string_view bytes) {
  const auto info = inspectImage(bytes);
  if (!info) return std::nullopt;
  if (info->kind == ImageKind::Png) return reencodePng(bytes);
  int orientation = 1;
  auto rgb = decodeJpeg(bytes, orientation);
  if (!rgb) return std::nullopt;
  // The new file carries no EXIF, so the turn has to be made in the pixels or the picture would
  // show sideways.
  return encodeJpeg(upright(std::move(*rgb), orientation));
}

}  // namespace school
