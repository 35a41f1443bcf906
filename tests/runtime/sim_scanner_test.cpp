// The simulated scanner: its camera view, a picture pointed at and decoded, the strip of
// pictures, cancel, and codes given by their text.
#include "sim_scanner.h"
#include "system_host.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPainter>
#include <QTemporaryDir>

#include "qr_encoder.h"
#include "qt_image.h"
#include "script_runner.h"
#include "spin.h"

namespace runtime {
namespace {

// Runs SimScanner on a real stage and feeds it codes in three ways: a picture file it is aimed at,
// a tap on the strip of pictures, and plain text. The fixture writes QR pictures into a temporary
// folder, start begins a scan whose callbacks fill codes and stops, and settle runs the event loop
// until the scan has reported its stop. Since stops is not reset between scans, settle is good
// only for the first scan of a test; a later one has to wait for a higher count.
class SimScannerTest : public ::testing::Test {
 protected:
  SimScannerTest() : layer(stage, qtSystemHost(thread, renderer, clock), 2.0, false) {
    stage.resize(720, 1280);
    layer.attach();
  }
  // A code as a picture file: the QR on white with a margin, as the server writes them.
  std::string codePicture(const std::string& name, const std::string& text) {
    // The code is drawn 320 pixels wide at offset 40 on a 400 pixel page, which leaves 40 white
    // pixels on each side, the quiet zone that QR decoders look for.
    QrCodeEncoder encoder;
    const platform::ImagePtr code = encoder.encode(text);
    const QImage qr = viewOf(*code);
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.drawImage(QRect(40, 40, 320, 320), qr);
    // Ends the painting before the page is saved.
    p.end();
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    EXPECT_TRUE(page.save(QString::fromStdString(path)));
    return path;
  }
  void start(SimScanner& scanner, const std::string& overlay = "overlay_1024") {
    platform::ScanOptions o;
    o.overlay = overlay;
    o.cancelLabel = "Cancel";
    scanner.scan(
        o, [this](std::string code) { codes.push_back(code); }, [this] { ++stops; });
  }
  void settle() {
    spinUntil([this] { return stops > 0; });
    // One more round of events, so that a second stop or code still in the queue would show up in
    // the counts.
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir;
  ui::Stage stage;
  AppThread thread;
  Renderer renderer;
  DeviceClock clock;
  SystemLayer layer;
  std::vector<std::string> codes;
  int stops = 0;
};

// An empty string from aimAt means that the picture was accepted; the code itself comes through
// the callback. After the one stop the scanner's node is gone from the stage.
TEST_F(SimScannerTest, ThePictureTheCameraSeesIsDecoded) {
  const std::string path = codePicture("link.png", "VRFec352d24226b528d1c337ffcd11c907f");
  SimScanner scanner(stage, thread, layer, 2.0, "");
  start(scanner);
  ASSERT_NE(stage.root().find("system/scanner/cancel"), nullptr);
  EXPECT_EQ(stage.root().find("system/scanner/cancel")->textContent(), "Cancel");
  EXPECT_EQ(scanner.aimAt(path), "");
  settle();
  EXPECT_EQ(codes, std::vector<std::string>{"VRFec352d24226b528d1c337ffcd11c907f"});
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(scanner.scanning());
  EXPECT_EQ(stage.root().find("system/scanner"), nullptr);
}

TEST_F(SimScannerTest, APictureWithoutACodeKeepsTheCameraLookingUntilCancel) {
  QImage blank(300, 300, QImage::Format_RGB32);
  blank.fill(Qt::white);
  const std::string path = dir.filePath("blank.png").toStdString();
  ASSERT_TRUE(blank.save(QString::fromStdString(path)));
  SimScanner scanner(stage, thread, layer, 2.0, "");
  start(scanner);
  // Accepted although it holds no code: aimAt reports only whether the file could be read as a
  // picture.
  EXPECT_EQ(scanner.aimAt(path), "");
  // Lets queued work run first, so that the check below is not passed merely because nothing has
  // happened yet.
  QCoreApplication::processEvents();
  EXPECT_TRUE(scanner.scanning());
  EXPECT_EQ(scanner.aimAt(dir.filePath("missing.png").toStdString()).rfind("not a picture", 0), 0u);
  scanner.cancel();
  settle();
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(stops, 1);
}

TEST_F(SimScannerTest, TheStripOffersTheFolderAndATapAimsTheCamera) {
  codePicture("a.png", "512");
  codePicture("b.png", "VRFabc");
  SimScanner scanner(stage, thread, layer, 2.0, dir.path().toStdString());
  start(scanner, "overlayth");
  // The strip numbers its pictures from 0, so pic1 is the second file, b.png, and the tap has to
  // yield that picture's text.
  ASSERT_NE(stage.root().find("system/scanner/strip/pic1"), nullptr);
  std::string missing;
  // Borrows the script's target lookup to find the middle of the picture, so the test does not
  // depend on the strip's layout.
  const std::optional<ui::Point> at = ScriptRunner::resolve(stage, "system/scanner/strip/pic1", missing);
  ASSERT_TRUE(at);
  stage.pointerDown(at->x, at->y);
  stage.pointerUp(at->x, at->y);
  settle();
  EXPECT_EQ(codes, std::vector<std::string>{"VRFabc"});
}

TEST_F(SimScannerTest, TextCodesAndTheirLimits) {
  SimScanner scanner(stage, thread, layer, 2.0, "");
  // Without a running scan the text is refused with a reason, and no callback is involved.
  EXPECT_EQ(scanner.readText("x"), "no scan is running");
  start(scanner);
  EXPECT_EQ(scanner.readText("512"), "");
  settle();
  EXPECT_EQ(codes, std::vector<std::string>{"512"});
  // A second scan starts afresh.
  start(scanner);
  scanner.stop();
  // The first scan has already brought stops to 1, so this waits for the second stop. Stopping
  // reports no code, which leaves the list at one entry.
  spinUntil([this] { return stops > 1; });
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(codes.size(), 1u);
}

}  // namespace
}  // namespace runtime
