// Shaping and drawing of text runs, each in the font of its script.
#include "text_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <stdexcept>

namespace school {
namespace {

// The file of the font that fontconfig matches for the family and weight.
std::string fontFile(FcConfig* config, const char* family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // The configuration's rules and the defaults must be filled into the pattern before matching.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string file;
  FcChar8* matchedFamily = nullptr;
  FcChar8* path = nullptr;
  // Fontconfig answers with the nearest font even when the family is not installed. Comparing the
  // family name turns such a substitute into an error instead of text drawn in the wrong font.
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      std::string(reinterpret_cast<const char*>(matchedFamily)) == family &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    // The path belongs to `match`, so it is copied before the pattern is destroyed.
    file = reinterpret_cast<const char*>(path);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (file.empty()) throw std::runtime_error(std::string("font not found: ") + family + " (fonts-noto-core)");
  return file;
}

bool isThai(uint32_t cp) { return cp >= 0x0E00 && cp <= 0x0E7F; }

// The code point at `at` (UTF-8) and the length of its encoding.
uint32_t codePointAt(const std::string& s, size_t at, size_t& length) {
  const auto b = static_cast<unsigned char>(s[at]);
  // The lead byte gives the length and, masked, the top bits; each further byte adds six. For E0
  // B8 81 the length is 3 and cp goes 0, 0x38, 0xE01, a Thai letter.
  length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text counts as one replacement character of one byte, so
  // the caller still advances and nothing is read past the end.
  if (at + length > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  uint32_t cp = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
  for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return cp;
}

// Runs of one script: Thai, or everything else. Spaces join the run they sit in.
std::vector<std::pair<std::string, bool>> scriptRuns(const std::string& text) {
  std::vector<std::pair<std::string, bool>> runs;
  for (size_t at = 0; at < text.size();) {
    size_t length = 1;
    const uint32_t cp = codePointAt(text, at, length);
    const bool thai = isThai(cp);
    // A space never starts a run except at the start of the text, where it counts as not Thai. "A
    // ก" gives "A " and "ก".
    if (runs.empty() || (cp != ' ' && runs.back().second != thai)) runs.emplace_back(std::string(), thai);
    runs.back().first.append(text, at, length);
    at += length;
  }
  return runs;
}

}  // namespace

// Clips the rectangle to the picture: x = -5 with w = 10 paints columns 0 to 4, and an empty or
// wholly outside rectangle paints nothing.
void GreyPicture::fill(int x, int y, int w, int h, uint8_t grey) {
  for (int row = std::max(0, y); row < std::min(height, y + h); ++row) {
    for (int col = std::max(0, x); col < std::min(width, x + w); ++col) {
      pixels[static_cast<size_t>(row) * width + col] = grey;
    }
  }
}

// Owns the FreeType library, the four faces and their HarfBuzz fonts, released in the reverse
// order of their making. The null checks matter when the constructor throws midway and only some
// exist. The pixel size is state of a shared face, so two threads must not shape through one
// raster at once.
struct TextRaster::Fonts {
  FT_Library library = nullptr;
  // [thai][bold]
  FT_Face faces[2][2] = {};
  hb_font_t* shapers[2][2] = {};

  ~Fonts() {
    for (auto& row : shapers)
      for (hb_font_t* f : row)
        if (f) hb_font_destroy(f);
    for (auto& row : faces)
      for (FT_Face f : row)
        if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }

  FT_Face face(bool thai, bool bold, int size) {
    FT_Face f = faces[thai][bold];
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(size));
    // HarfBuzz keeps the scale it took from the face; without this call the advances would be
    // those of the previous size.
    hb_ft_font_changed(shapers[thai][bold]);
    return f;
  }

  // Shapes the run and hands each glyph with its pen position to `place`; returns the advance.
  template <typename Place>
  int shape(const std::string& run, bool thai, bool bold, int size, Place place) {
    FT_Face f = face(thai, bold, size);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, run.data(), static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
    // Sets direction, script and language from the text; shaping needs them.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(shapers[thai][bold], buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    int pen = 0;  // 26.6 fixed point
    for (unsigned i = 0; i < count; ++i) {
      // After shaping, `codepoint` holds a glyph index of this font, no longer a character. The
      // offsets shift this glyph alone, as for a mark above a letter, and leave the pen where it
      // was.
      place(f, info[i].codepoint, pen + pos[i].x_offset, pos[i].y_offset);
      pen += pos[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    return pen;
  }
};

TextRaster::TextRaster() : fonts_(std::make_unique<Fonts>()) {
  if (FT_Init_FreeType(&fonts_->library)) throw std::runtime_error("FreeType did not start");
  // A configuration of our own, released once the four files are found.
  std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
  if (!config) throw std::runtime_error("fontconfig did not start");
  for (int thai = 0; thai < 2; ++thai) {
    for (int bold = 0; bold < 2; ++bold) {
      const std::string file = fontFile(config.get(), thai ? "Noto Sans Thai" : "Noto Sans", bold);
      if (FT_New_Face(fonts_->library, file.c_str(), 0, &fonts_->faces[thai][bold]))
        throw std::runtime_error("cannot open font " + file);
      // The HarfBuzz font takes its scale from the face, so the face needs some size first; face()
      // sets the real one before each run.
      FT_Set_Pixel_Sizes(fonts_->faces[thai][bold], 0, 40);
      fonts_->shapers[thai][bold] = hb_ft_font_create_referenced(fonts_->faces[thai][bold]);
    }
  }
}

// Defined here because Fonts is a complete type only in this file.
TextRaster::~TextRaster() = default;

// Shapes without drawing. The runs are summed in 64ths of a pixel and rounded down once: two runs
// of 100 give 200 / 64 = 3, where rounding each would give 2.
int TextRaster::measure(const std::string& text, int size, bool bold) {
  int width = 0;
  for (const auto& [run, thai] : scriptRuns(text)) {
    width += fonts_->shape(run, thai, bold, size, [](FT_Face, unsigned, int, int) {});
  }
  return width / 64;
}

void TextRaster::drawCentred(GreyPicture& picture, const std::string& text, int centreX, int baseline, int size,
                             bool bold, int maxWidth) {
  int width = measure(text, size, bold);
  if (width > maxWidth && width > 0) {
    // Shrinks in proportion: size 40 at width 300 with a maxWidth of 200 becomes 26. The size
    // stops at 8, so a very long text can still be wider than maxWidth. The new width is measured
    // again because the centring depends on it.
    size = std::max(8, size * maxWidth / width);
    width = measure(text, size, bold);
  }
  int penX = (centreX - width / 2) * 64;
  for (const auto& [run, thai] : scriptRuns(text)) {
    // `penX` is the start of the run while its glyphs are drawn and moves on by the run's advance
    // afterwards, so `x` counts from the run's start.
    penX += fonts_->shape(run, thai, bold, size, [&](FT_Face f, unsigned glyph, int x, int y) {
      // A glyph that cannot be rendered is left out, but its advance still counts.
      if (FT_Load_Glyph(f, glyph, FT_LOAD_RENDER)) return;
      const FT_Bitmap& bm = f->glyph->bitmap;
      const int left = (penX + x) / 64 + f->glyph->bitmap_left;
      // Font heights grow upwards and picture rows downwards, hence the subtractions from the
      // baseline.
      const int top = baseline - y / 64 - f->glyph->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int py = top + static_cast<int>(row);
        if (py < 0 || py >= picture.height) continue;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int px = left + static_cast<int>(col);
          if (px < 0 || px >= picture.width) continue;
          uint8_t& dst = picture.pixels[static_cast<size_t>(py) * picture.width + px];
          // Rows of the bitmap lie `pitch` bytes apart, which can be more than its width.
          const int ink = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col];
          // Ink is coverage from 0 to 255 and scales the pixel towards black: grey 200 under ink
          // 51 becomes 200 * 204 / 255 = 160. Overlapping glyphs therefore only darken.
          dst = static_cast<uint8_t>(dst * (255 - ink) / 255);
        }
      }
    });
  }
}

}  // namespace school
