// Text drawn into grey pictures: HarfBuzz shapes each run (Thai with its marks and vowels in
// place), FreeType draws the glyphs, Noto Sans and Noto Sans Thai found through fontconfig.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace school {

// A grey picture, one byte a pixel (0 black, 255 white), row by row.
struct GreyPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GreyPicture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 255) {}
  void fill(int x, int y, int w, int h, uint8_t grey);
};

class TextRaster {
 public:
  // Throws when a font cannot be found or opened.
  TextRaster();
  ~TextRaster();
  TextRaster(const TextRaster&) = delete;
  TextRaster& operator=(const TextRaster&) = delete;

  // The width in pixels of `text` (UTF-8) drawn `size` pixels high (the em), bold or regular.
  int measure(const std::string& text, int size, bool bold);
  // Draws `text` in black with its baseline at `baseline`, centred on `centreX`, shrunk to fit
  // `maxWidth` when wider.
  void drawCentred(GreyPicture& picture, const std::string& text, int centreX, int baseline, int size, bool bold,
                   int maxWidth);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace school
