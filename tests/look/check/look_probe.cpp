// kelo_look_probe IMAGE: reads boxes "X Y W H" (stage pixels) a line from stdin and writes, for
// each, "RATIO SHARE": the contrast between the box's most common colour (its ground) and the
// pixel that differs most from it, and the share of the box's pixels that the ground covers.
// kelo_look_probe --qr IMAGE: writes, for each box, the text of the QR code read in it, or
// "-" when none reads (built without a QR reader, it writes "?").
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <unordered_map>

#ifdef KELO_LOOK_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace {

double channel(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb p) {
  return 0.2126 * channel(qRed(p)) + 0.7152 * channel(qGreen(p)) + 0.0722 * channel(qBlue(p));
}

double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

}  // namespace

// The QR code read in `box` (with a margin of white around it), or "-".
std::string readCode(const QImage& image, const QRect& box) {
#ifdef KELO_LOOK_ZXING
  const QRect around = box.adjusted(-16, -16, 16, 16).intersected(image.rect());
  const QImage grey = image.copy(around).convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
  const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
  return result.isValid() && !result.text().empty() ? result.text() : "-";
#else
  (void)image;
  (void)box;
  return "?";
#endif
}

int main(int argc, char** argv) {
  const bool qr = argc == 3 && std::string(argv[1]) == "--qr";
  if (argc != 2 && !qr) {
    std::cerr << "usage: kelo_look_probe [--qr] IMAGE < boxes\n";
    return 2;
  }
  const char* file = argv[argc - 1];
  const QImage image = QImage(QString::fromLocal8Bit(file)).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) {
    std::cerr << "kelo_look_probe: cannot read " << file << "\n";
    return 2;
  }
  double x = 0, y = 0, w = 0, h = 0;
  while (std::cin >> x >> y >> w >> h) {
    if (qr) {
      const QRect box(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(w)),
                      static_cast<int>(std::ceil(h)));
      std::printf("%s\n", readCode(image, box).c_str());
      continue;
    }
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, image.width());
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, image.height());
    const int x1 = std::clamp(static_cast<int>(std::ceil(x + w)), 0, image.width());
    const int y1 = std::clamp(static_cast<int>(std::ceil(y + h)), 0, image.height());
    std::unordered_map<QRgb, int> counts;
    for (int j = y0; j < y1; ++j) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(j));
      for (int i = x0; i < x1; ++i) ++counts[row[i] | 0xFF000000u];
    }
    const int total = (x1 - x0) * (y1 - y0);
    if (total <= 0) {
      std::printf("0 0\n");
      continue;
    }
    QRgb ground = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
      if (n > most) ground = rgb, most = n;
    }
    const double lg = luminance(ground);
    double best = 1;
    for (const auto& [rgb, n] : counts) best = std::max(best, contrast(lg, luminance(rgb)));
    std::printf("%.2f %.3f\n", best, static_cast<double>(most) / total);
  }
  return 0;
}
