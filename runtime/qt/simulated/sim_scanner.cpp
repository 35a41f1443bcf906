// SimScanner: the camera view (preview, overlay artwork, the pictures to point at, cancel)
// and the decoding of what the camera sees.
#include "sim_scanner.h"

#include <ZXing/ReadBarcode.h>
#include <QDir>
#include <QPainter>

#include "qt_image.h"

namespace runtime {
namespace {

// Runs a simulated QR scan as a view in the system layer. scan stores the callbacks and build
// assembles the view; releasing a thumbnail then calls aimAt, which shows the picture, composes a
// camera frame, decodes it and hands any text to readText. Codes and the stop notice are posted to
// the app thread, not called directly. A non-null view_ means that a scan is running; finish
// clears it, whether the scan ended by stop, cancel, a new scan or enough codes.
constexpr ui::Color kBlack = ui::Color::rgb(0x000000);
constexpr ui::Color kShade = ui::Color::rgb(0x000000, 120);
constexpr ui::Color kThumbBack = ui::Color::rgb(0x2C2C2E);

ui::Color colourOf(std::uint32_t rgb, std::uint8_t alpha = 255) { return ui::Color::rgb(rgb, alpha); }

// The language is read from the last two characters of the artwork name and the layout from _1024
// anywhere in it; a name that is just th doesn't count as Thai.
bool thai(const std::string& overlay) { return overlay.size() > 2 && overlay.substr(overlay.size() - 2) == "th"; }
bool narrow(const std::string& overlay) { return overlay.find("_1024") != std::string::npos; }

// The camera frame's picture box: centred in the upper part of the preview, as the view draws it.
QRectF pictureBox(QSizeF preview, QSizeF picture) {
  // Fits the picture into a square of 62 percent of the short side, centred at 42 percent of the
  // height. A 1500 by 2000 picture in a 720 by 1280 preview is scaled by 0.2232 to 334.8 by 446.4,
  // with its corner at 192.6, 314.4. The picture's sides must not be zero, as both are divisors.
  const double side = std::min(preview.width(), preview.height()) * 0.62;
  const double scale = std::min(side / picture.width(), side / picture.height());
  const QSizeF s = picture * scale;
  return {(preview.width() - s.width()) / 2, preview.height() * 0.42 - s.height() / 2, s.width(), s.height()};
}

}  // namespace

SimScanner::SimScanner(ui::Stage& stage, AppThread& thread, SystemLayer& layer, double unit, std::string scanDir)
    : stage_(stage), thread_(thread), layer_(layer), u_(unit), scanDir_(std::move(scanDir)) {}

SimScanner::~SimScanner() = default;

std::vector<std::string> SimScanner::pictures(const std::string& dir) {
  std::vector<std::string> out;
  // QDir takes an empty path as the current directory, whose pictures would otherwise be offered.
  if (dir.empty()) return out;
  const QDir d(QString::fromStdString(dir));
  const QStringList names =
      d.entryList({"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}, QDir::Files, QDir::Name);
  for (const QString& n : names) out.push_back(d.filePath(n).toStdString());
  return out;
}

std::string SimScanner::decode(const QImage& frame) {
  if (frame.isNull()) return {};
  const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
  // The view borrows the pixels of grey, which must therefore outlive the read. QImage pads its
  // rows, so the row length in bytes is passed as well as the width.
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
  const ZXing::Result result =
      ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
  return result.isValid() ? result.text() : std::string();
}

QImage SimScanner::cameraFrame(const QImage& picture, QSize size) {
  // A new QImage has undefined pixels, so the background is filled before the picture is drawn
  // over part of it.
  QImage frame(size, QImage::Format_RGB32);
  frame.fill(QColor(58, 58, 62));
  QPainter p(&frame);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(pictureBox(QSizeF(size), QSizeF(picture.size())), picture);
  return frame;
}

void SimScanner::scan(const platform::ScanOptions& options, std::function<void(std::string)> onCode,
                      std::function<void()> onStopped) {
  // A scan still running is ended before its callbacks are overwritten, so its own onStopped is
  // the one posted.
  if (view_) finish();
  options_ = options;
  onCode_ = std::move(onCode);
  onStopped_ = std::move(onStopped);
  read_ = 0;
  build();
}

void SimScanner::stop() {
  if (view_) finish();
}

void SimScanner::cancel() {
  if (view_) finish();
}

void SimScanner::finish() {
  if (view_) {
    layer_.removeView(*view_);
    view_ = nullptr;
  }
  onCode_ = nullptr;
  // The callback is moved out and the member cleared, so a stop is reported once per scan. The
  // explicit null is needed because a moved-from std::function has an unspecified value.
  if (auto stopped = std::move(onStopped_)) {
    onStopped_ = nullptr;
    thread_.post(std::move(stopped));
  }
}

std::string SimScanner::readText(const std::string& text) {
  if (!view_) return "no scan is running";
  // The callback is copied, not moved, because a scan may want further codes and finish clears the
  // member.
  if (auto found = onCode_) thread_.post([found, text] { found(text); });
  // With results at 2, the first code leaves the view open and the second closes it; at 1 or
  // below, the first code ends the scan. The code is posted before finish posts the stop.
  if (++read_ >= options_.results) finish();
  return {};
}

std::string SimScanner::aimAt(const std::string& path) {
  if (!view_) return "no scan is running";
  QImage picture(QString::fromStdString(path));
  if (picture.isNull()) return "not a picture: " + path;
  showPicture(picture);
  // What the camera sees: the picture in the preview, at a camera's resolution.
  const float w = stage_.width(), h = stage_.height();
  // The frame keeps the stage's proportions within 720 by 1280: a 1080 by 1920 stage gives 720 by
  // 1280, a square one 720 by 720.
  const QSize size = QSizeF(w, h).scaled(QSizeF(720, 1280), Qt::KeepAspectRatio).toSize();
  const std::string code = decode(cameraFrame(picture, size));
  // A picture without a code: the camera keeps looking.
  if (!code.empty()) return readText(code);
  return {};
}

void SimScanner::showPicture(const QImage& picture) {
  ui::Node* preview = view_ ? view_->child("preview") : nullptr;
  if (!preview) return;
  // Dereferenced without a check because build gives each preview a picture child; keep the two
  // names in step.
  ui::Node& shown = *preview->child("picture");
  shown.clearContent();
  const QRectF box = pictureBox(QSizeF(stage_.width(), stage_.height()), QSizeF(picture.size()));
  shown.addBitmap(imageFromQImage(picture), {static_cast<float>(box.x()), static_cast<float>(box.y()),
                                             static_cast<float>(box.width()), static_cast<float>(box.height())});
  stage_.markDirty();
}

void SimScanner::build() {
  const float u = static_cast<float>(u_);
  const float w = stage_.width(), h = stage_.height();
  auto view = std::make_unique<ui::Node>("scanner");
  view->addRect({0, 0, w, h}, kBlack);
  // Every touch on the view is the view's.
  view->onPress = [](ui::PointerEvent&) {};

  // The preview: a dim room with soft bands of light, and the picture the camera looks at.
  ui::Node& preview = view->addNode("preview");
  // Band greys run from 40 to 69 in a fixed pattern: 40, 47, 54 for the first three. The extra
  // unit of height overlaps the next band so that rounding leaves no gap.
  for (int i = 0; i < 12; ++i) {
    const int grey = 40 + ((i * 37) % 30);
    preview.addRect({0, h * i / 12.f, w, h / 12.f + 1}, ui::Color::rgb((grey << 16) | (grey << 8) | (grey + 4)));
  }
  preview.addEllipse({w * 0.1f, h * 0.18f, w * 0.8f, h * 0.5f}, ui::Color::rgb(0xFFFFFF, 10));
  preview.addNode("picture");
  preview.touchable = false;

  ui::Node& overlay = view->addNode("overlay");
  overlay.touchable = false;
  drawOverlay(overlay, w, h);

  // The pictures to point the camera at.
  const std::vector<std::string> pics = pictures(scanDir_);
  ui::Node& strip = view->addNode("strip");
  const float thumb = 64 * u, gap = 10 * u;
  const float stripY = h - 150 * u;
  // Counts the thumbnails that fit in one row, at least one. With u at 1 and w at 390, 380 / 74
  // gives 5; pictures beyond that are not shown.
  const int fit = std::max(1, static_cast<int>((w - gap) / (thumb + gap)));
  for (int i = 0; i < static_cast<int>(pics.size()) && i < fit; ++i) {
    ui::Node& t = strip.addNode("pic" + std::to_string(i));
    const float x = gap + static_cast<float>(i) * (thumb + gap);
    t.addRect({x - 3 * u, stripY - 3 * u, thumb + 6 * u, thumb + 6 * u}, kThumbBack, 8 * u);
    const QImage picture(QString::fromStdString(pics[static_cast<std::size_t>(i)]));
    // An unreadable picture keeps its backing tile and its handlers; releasing it makes aimAt
    // return early and the scan goes on.
    if (!picture.isNull()) {
      const QImage small = picture.scaled(static_cast<int>(thumb), static_cast<int>(thumb), Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
      t.addBitmap(imageFromQImage(small), {x, stripY, thumb, thumb});
    }
    // The handler outlives pics, so it captures its own copy of the path.
    const std::string path = pics[static_cast<std::size_t>(i)];
    t.onPress = [](ui::PointerEvent&) {};
    t.onRelease = [this, path](ui::PointerEvent&) { aimAt(path); };
  }

  // Cancel, in the text colour on the accent.
  ui::Node& cancelButton = view->addNode("cancel");
  // The button is 220 points wide, or narrower where needed to leave 20 points on either side.
  const float bw = std::min(220 * u, w - 40 * u), bh = 50 * u;
  const ui::Rect box{(w - bw) / 2, h - 70 * u, bw, bh};
  cancelButton.addRect(box, colourOf(options_.accentColour), bh / 2);
  cancelButton.addText(options_.cancelLabel, box, 17 * u, colourOf(options_.textColour), ui::Align::Center,
                       ui::FontRole::Bold);
  cancelButton.onPress = [](ui::PointerEvent&) {};
  cancelButton.onRelease = [this](ui::PointerEvent&) { cancel(); };

  // The layer takes over ownership here; view_ only refers to the node until finish has it
  // removed.
  view_ = &layer_.addView(std::move(view));
}

void SimScanner::drawOverlay(ui::Node& overlay, float w, float h) {
  // The four artworks: wide ones frame a square of 55 percent of the short side, narrow
  // ones of 72 percent of the width; Thai ones say the hint in Thai.
  const float u = static_cast<float>(u_);
  const std::string& name = options_.overlay;
  const float side = narrow(name) ? w * 0.72f : std::min(w, h) * 0.55f;
  const float x = (w - side) / 2, y = h * 0.42f - side / 2;
  // Four shades surround the clear square without overlapping, since overlaps of a translucent
  // colour would look darker. For a wide artwork on a 400 by 800 stage, side is 220 and the square
  // starts at 90, 226.
  overlay.addRect({0, 0, w, y}, kShade);
  overlay.addRect({0, y + side, w, h - y - side}, kShade);
  overlay.addRect({0, y, x, side}, kShade);
  overlay.addRect({x + side, y, w - x - side, side}, kShade);
  const ui::Color accent = colourOf(options_.accentColour);
  const float arm = side * 0.18f, t = 5 * u;
  // Each corner gets a horizontal and a vertical bar. Subtracting arm or t on the right and bottom
  // keeps the bars inside the square.
  for (int cx = 0; cx < 2; ++cx) {
    for (int cy = 0; cy < 2; ++cy) {
      const float px = cx ? x + side - arm : x, py = cy ? y + side - t : y;
      overlay.addRect({px, py, arm, t}, accent, t / 2);
      const float vx = cx ? x + side - t : x, vy = cy ? y + side - arm : y;
      overlay.addRect({vx, vy, t, arm}, accent, t / 2);
    }
  }
  overlay.addRect({x + side * 0.08f, y + side / 2, side * 0.84f, 2 * u}, colourOf(options_.accentColour, 190));
  const bool th = thai(name);
  const std::string hint = th ? "เล็งกล้องไปที่คิวอาร์โค้ดเชื่อมต่อบัตร" : "Point the camera at the linking QR code";
  const std::string title = th ? "สแกนคิวอาร์โค้ด" : "Scan QR code";
  const ui::Color ink = colourOf(options_.textColour);
  // The title box ends 56 points above the square, exactly where the hint box begins; the hint
  // ends 16 points above it.
  overlay.addText(title, {20 * u, y - 96 * u, w - 40 * u, 40 * u}, 22 * u, ink, ui::Align::Center, ui::FontRole::Bold);
  overlay.addText(hint, {20 * u, y - 56 * u, w - 40 * u, 40 * u}, 15 * u, ink, ui::Align::Center).wrap = true;
}

}  // namespace runtime
