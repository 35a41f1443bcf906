// CameraCapture: the capture step shared by the picture flows: camera or library started, the
// preview turned upright and placed in the caller's holder, the file collected for upload and
// the caller's confirmation called by its name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/display/node.h"
#include "platform/image.h"

namespace platform {
struct Platform;
}

namespace ui {
class Stage;
}

namespace kelo {

struct AppState;
class Operations;
class Overlays;

// The callers set AppShell's CAM_T_adr and CAM_func (camera) or CAMR_T_adr and CAMR_func
// (library) and then call "CALLCAM" ("mode|top-left") or "CAMROLLCALL"
// ("mode|least|most|representation|top-left"). CAMFILE then holds the file to upload.
class CameraCapture {
 public:
  CameraCapture(AppState& state, Operations& ops, Overlays& overlays, platform::Platform& platform, ui::Stage& stage);

  // Longest side of the decoded previews: the library's thumbnail with its proportions
  // (profile pictures, shown 300 wide) and the full-resolution picture (backgrounds, shown
  // 2038 wide), and the camera's picture.
  static constexpr int kThumbnailSide = 640;
  static constexpr int kFullSide = 2048;

  void CALLCAM(int mode, int topLeft);
  void CAMROLLCALL(int mode, int least, int most, int representation, int topLeft);
  // The picture turned upright by its EXIF orientation code (1 upright; 6, 3, 8 turned a
  // quarter, a half and three quarters clockwise; other codes as they come). The turn runs
  // in the codec, off the app thread for a large picture.
  void fixImage(platform::ImagePtr picture, int orientation, std::function<void(platform::ImagePtr)> done);
  // Clockwise degrees for an orientation code.
  static int turnOf(int orientation);

  int CAMMODE = 0;
  int CAMC = 1;
  int CAMSHOWTOPLEFT = 0;
  int CAMRMODE = 0;
  int CAMRSHOWTYPE = 0;
  int CAMRSHOWTOPLEFT = 0;
  int CAMR_Ori = -1;
  int CAMRC = 0;

 private:
  void CAMUI_OK(const platform::CapturedPicture& taken);
  void CAMUICHK(platform::ImagePtr picture);
  void CAMROLLSELECT(const std::vector<platform::CapturedPicture>& items);
  void CAMROLLLOADED(platform::ImagePtr picture);
  // A taken or picked picture that cannot be decoded: nothing to upload, and an alert.
  void unreadable();
  // Empties `holder`, adds the picture as its only child and calls `callback`.
  void place(ui::Node* holder, const platform::ImagePtr& picture, int topLeft, const std::string& callback);

  AppState& state;
  Operations& ops;
  Overlays& overlays;
  platform::Platform& platform;
  ui::Stage& stage;
  // Each start opens a new capture; the answers of an older one are dropped.
  unsigned capture_ = 0;
};

}  // namespace kelo
