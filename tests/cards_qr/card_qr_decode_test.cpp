// A card face's QR code, encoded by libqrencode as the device runtime encodes it, drawn at
// the size it has on screen and read back by a QR reader.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <ZXing/ReadBarcode.h>

#include <cmath>

#include "cards/card_face.h"
#include "platform/display/stage.h"
#include "shell/app_shell.h"
#include "support/harness.h"

namespace kelo {
namespace {

// libqrencode at its defaults (version chosen by the data, level L, 8-bit mode), with a
// quiet zone of four modules, one pixel a module.
class LibQrEncoder : public platform::QrEncoder {
 public:
  platform::ImagePtr encode(const std::string& text) override {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code) return nullptr;
    constexpr int kQuiet = 4;
    auto image = std::make_shared<platform::Image>();
    image->width = image->height = code->width + 2 * kQuiet;
    image->pixels.assign(static_cast<size_t>(image->width) * image->height * 4, 0xFF);
    for (int y = 0; y < code->width; ++y) {
      for (int x = 0; x < code->width; ++x) {
        if (!(code->data[y * code->width + x] & 1)) continue;
        const size_t at = (static_cast<size_t>(y + kQuiet) * image->width + (x + kQuiet)) * 4;
        image->pixels[at] = image->pixels[at + 1] = image->pixels[at + 2] = 0;
      }
    }
    QRcode_free(code);
    return image;
  }
};

// The app on the fake platform, except for a real QR encoder.
struct App {
  App() : ports(fake.portsWith(qr)) {
    stage.resize(1125, 2436);
    app = std::make_unique<AppShell>(ports, stage, test::Harness::testBuild());
  }
  test::FakePlatform fake;
  LibQrEncoder qr;
  platform::Platform ports;
  ui::Stage stage;
  std::unique_ptr<AppShell> app;
};

// Draws the bitmap of `node` into a grey picture of its on-screen pixels (nearest sample,
// as a renderer draws an unsmoothed bitmap), on a white margin.
std::vector<std::uint8_t> drawOnScreen(const ui::Node& node, int& size) {
  const ui::Bitmap& bitmap = std::get<ui::Bitmap>(node.content.front());
  const ui::Rect onStage = node.stageBounds();
  const int margin = 8;
  size = static_cast<int>(std::ceil(onStage.w)) + 2 * margin;
  std::vector<std::uint8_t> grey(static_cast<size_t>(size) * size, 0xFF);
  const ui::Transform back = node.stageTransform().inverted();
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const ui::Point p = back.map(ui::Point{onStage.x - margin + px + 0.5f, onStage.y - margin + py + 0.5f});
      const int bx = static_cast<int>(std::floor(p.x)), by = static_cast<int>(std::floor(p.y));
      if (bx < 0 || by < 0 || bx >= bitmap.image->width || by >= bitmap.image->height) continue;
      grey[static_cast<size_t>(py) * size + px] =
          bitmap.image->pixels[(static_cast<size_t>(by) * bitmap.image->width + bx) * 4];
    }
  }
  return grey;
}

TEST(CardQrCode, DrawnFaceCodesReadBackAtPhoneScales) {
  struct Case {
    int type;
    std::string id;
    std::string expected;
  };
  const Case cases[] = {{2, "512", "512"}, {3, "T00123", "00123"}, {2, "6504123456", "6504123456"}};
  // iPhone X (401/463), a standard density (1), a low-density phone (1/1.8).
  for (const float mul : {401.0f / 463.0f, 1.0f, 1.0f / 1.8f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("scale " + std::to_string(mul) + " card " + c.id);
      App a;
      ui::Node& screen = a.stage.root().addNode("screen");
      screen.x = 400;
      screen.y = 600;
      screen.scaleX = screen.scaleY = mul;
      cardselectinside& face = screen.make<cardselectinside>(
          CardServices{*a.app, a.app->platform, a.stage, a.app->tween, a.app->layout, a.app->images});
      face.carduser = c.id;
      face.setFace(c.type + 1);
      ui::Node* qr = face.child("qrplace");
      ASSERT_NE(qr, nullptr);
      ASSERT_FALSE(qr->content.empty());
      EXPECT_NEAR(qr->bounds().w, 100, 0.01);
      EXPECT_NEAR(qr->stageBounds().w, 100 * mul, 0.01);

      int size = 0;
      const std::vector<std::uint8_t> grey = drawOnScreen(*qr, size);
      const ZXing::ImageView view(grey.data(), size, size, ZXing::ImageFormat::Lum);
      const ZXing::Result result =
          ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
      ASSERT_TRUE(result.isValid());
      EXPECT_EQ(result.text(), c.expected);
    }
  }
}

}  // namespace
}  // namespace kelo
