// SimScanner: the scanner service of a phone, simulated: a camera view in the system layer
// whose "camera" looks at a picture and decodes the QR code in it with ZXing.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "app_thread.h"
#include "platform/scanner.h"
#include "system_layer.h"

namespace runtime {

class SimScanner : public platform::Scanner {
 public:
  // `unit` is pixels per point; `scanDir` offers its PNG and JPEG pictures to point at.
  SimScanner(ui::Stage& stage, AppThread& thread, SystemLayer& layer, double unit, std::string scanDir);
  ~SimScanner() override;

  bool available() const override { return true; }
  void requestAccess() override {}
  void scan(const platform::ScanOptions& options, std::function<void(std::string)> onCode,
            std::function<void()> onStopped) override;
  void stop() override;

  bool scanning() const { return view_ != nullptr; }
  // Points the camera at the picture in `path`: the frame the camera then sees is decoded.
  // Empty when done; else why not (no scan running, not a picture).
  std::string aimAt(const std::string& path);
  // A code read whose text is given, without a picture (for tests of the routing).
  std::string readText(const std::string& text);
  // The cancel button.
  void cancel();

  // The text of the first QR code in `frame`, or "" when it shows none.
  static std::string decode(const QImage& frame);
  // The frame a camera sees pointed at `picture`: the preview with the picture where the
  // view shows it, `size` pixels.
  static QImage cameraFrame(const QImage& picture, QSize size);
  // The pictures of `dir` that the view offers, in name order.
  static std::vector<std::string> pictures(const std::string& dir);

 private:
  void build();
  void drawOverlay(ui::Node& overlay, float w, float h);
  void showPicture(const QImage& picture);
  // Ends the scan: the view closes and the stop is reported.
  void finish();

  ui::Stage& stage_;
  AppThread& thread_;
  SystemLayer& layer_;
  double u_;
  std::string scanDir_;
  platform::ScanOptions options_;
  std::function<void(std::string)> onCode_;
  std::function<void()> onStopped_;
  ui::Node* view_ = nullptr;
  int read_ = 0;  // codes read in this scan
};

}  // namespace runtime
