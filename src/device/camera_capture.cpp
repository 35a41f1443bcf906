// CameraCapture: camera and library starts, their answers, fixImage and the preview.
#include "device/camera_capture.h"

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/dialog_texts.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Runs the two picture flows, camera and library, from a start by operation text to a preview in
// the caller's holder. Each flow stores the file paths in CAMFILE, decodes one file at a reduced
// size, turns it upright and hands it to place, which ends by calling the caller's operation by
// name. The holder and that name are read from AppState only when the preview is ready, so they
// must stay valid until then. Both flows share capture_: a start of either one makes the pending
// answers of the other stale.
int toInt(const std::string& text, int fallback) {
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

// A missing field and one that is not a number both give the fallback. std::stoi reads leading
// digits, so "12x" counts as 12.
int field(const std::vector<std::string>& f, size_t i, int fallback) {
  return i < f.size() ? toInt(f[i], fallback) : fallback;
}

}  // namespace

CameraCapture::CameraCapture(AppState& appState, Operations& operations, Overlays& shellOverlays,
                             platform::Platform& platformPorts, ui::Stage& appStage)
    : state(appState), ops(operations), overlays(shellOverlays), platform(platformPorts), stage(appStage) {
  ops.add("CALLCAM", [this](const std::string& t) {
    const std::vector<std::string> f = wire::split(t, wire::kField);
    CALLCAM(field(f, 0, 0), field(f, 1, 0));
  });
  // Left-out fields take working defaults: the text "0" alone picks exactly one picture (least 1,
  // most 1), previews it at thumbnail size and centres it.
  ops.add("CAMROLLCALL", [this](const std::string& t) {
    const std::vector<std::string> f = wire::split(t, wire::kField);
    CAMROLLCALL(field(f, 0, 0), field(f, 1, 1), field(f, 2, 1), field(f, 3, 0), field(f, 4, 0));
  });
}

int CameraCapture::turnOf(int orientation) {
  switch (orientation) {
    case 6:
      return 90;
    case 3:
      return 180;
    case 8:
      return 270;
    default:
      return 0;
  }
}

void CameraCapture::fixImage(platform::ImagePtr picture, int orientation,
                             std::function<void(platform::ImagePtr)> done) {
  // With no turn to make, `done` runs at once, before fixImage returns, and it receives a null
  // picture as null. Callers therefore check the picture inside `done` and rely on nothing that
  // they set after the call.
  const int degrees = turnOf(orientation);
  if (!picture || degrees == 0) return done(std::move(picture));
  platform.imageCodec.rotate(std::move(picture), degrees, std::move(done));
}

void CameraCapture::CALLCAM(int mode, int topLeft) {
  // Emptied at the start, so a cancelled camera leaves no earlier file waiting for upload.
  state.CAMFILE.clear();
  CAMSHOWTOPLEFT = topLeft;
  CAMMODE = mode;
  // The lambda keeps this number by value while capture_ moves on. If a second start raises it
  // from 1 to 2, the first answer still carries 1 and is ignored.
  const unsigned capture = ++capture_;
  // Video (any other mode) is asked by no caller; the port takes stills only.
  platform.camera.takePicture([this, capture](platform::CapturedPicture taken) {
    if (capture == capture_) CAMUI_OK(taken);
  });
}

void CameraCapture::CAMUI_OK(const platform::CapturedPicture& taken) {
  // A cancelled camera runs nothing.
  if (!taken.success || taken.path.empty()) return;
  CAMC = taken.orientation;
  state.CAMFILE = {taken.path};
  // CAMFILE names the file as it was taken, since only the decoded preview is turned. The turn
  // that belongs to the file is kept beside it: orientation 6 stores 90.
  state.capturedTurn = turnOf(CAMC);
  const unsigned capture = capture_;
  platform.imageCodec.decodeFileFitted(taken.path, kFullSide, [this, capture](platform::ImagePtr picture) {
    if (capture == capture_) CAMUICHK(std::move(picture));
  });
}

void CameraCapture::unreadable() {
  // Nothing is left to upload, and the user hears why nothing followed the choice.
  state.CAMFILE.clear();
  const DialogText& t = dialogText(DialogUse::PictureUnreadable, state.LANG);
  overlays.DIALOG_SHOW(std::string(t.title), std::string(t.message), std::string(t.close));
}

void CameraCapture::CAMUICHK(platform::ImagePtr picture) {
  if (!picture) return unreadable();
  const unsigned capture = capture_;
  // The turn may finish after another start, so the number is compared once more before the holder
  // is touched.
  fixImage(std::move(picture), CAMC, [this, capture](platform::ImagePtr upright) {
    if (capture != capture_ || !upright) return;
    place(state.CAM_T_adr, upright, CAMSHOWTOPLEFT, state.CAM_func);
  });
}

void CameraCapture::CAMROLLCALL(int mode, int least, int most, int representation, int topLeft) {
  CAMRMODE = mode;
  CAMRSHOWTYPE = representation;
  CAMRSHOWTOPLEFT = topLeft;
  const unsigned capture = ++capture_;
  // Mode 0 picks pictures; a video (exactly one) is asked by no caller.
  platform.photos.pick(mode == 0 ? least : 1, mode == 0 ? most : 1,
                       [this, capture](std::vector<platform::CapturedPicture> items) {
                         if (capture == capture_) CAMROLLSELECT(items);
                       });
}

void CameraCapture::CAMROLLSELECT(const std::vector<platform::CapturedPicture>& items) {
  // A cancelled picker runs nothing.
  if (items.empty()) return;
  CAMRC = 0;
  // Unlike the camera's start, the library clears the list only when a selection arrives, so a
  // cancelled picker keeps the earlier files.
  state.CAMFILE.clear();
  CAMR_Ori = -1;
  for (const platform::CapturedPicture& item : items) {
    if (CAMRC == 0) {
      CAMR_Ori = item.orientation;
      state.capturedTurn = turnOf(CAMR_Ori);
    }
    // The library hands each item's file with the selection.
    if (!item.path.empty()) state.CAMFILE.push_back(item.path);
    // Counts items without a path too: three items, one of them without a path, give CAMRC 3 and
    // two entries in CAMFILE.
    ++CAMRC;
  }
  // In any other mode the work ends with the files collected: no preview is placed and CAMR_func
  // is not called.
  if (CAMRMODE != 0) return;
  const unsigned capture = capture_;
  const int side = CAMRSHOWTYPE == 2 ? kFullSide : kThumbnailSide;
  platform.imageCodec.decodeFileFitted(items.back().path, side, [this, capture](platform::ImagePtr picture) {
    if (capture == capture_) CAMROLLLOADED(std::move(picture));
  });
}

void CameraCapture::CAMROLLLOADED(platform::ImagePtr picture) {
  if (!picture) return unreadable();
  const unsigned capture = capture_;
  auto show = [this, capture](platform::ImagePtr shown) {
    if (capture != capture_ || !shown) return;
    place(state.CAMR_T_adr, shown, CAMRSHOWTOPLEFT, state.CAMR_func);
  };
  // The port hands files, not upright thumbnails, so every representation is turned.
  fixImage(std::move(picture), CAMR_Ori, std::move(show));
}

void CameraCapture::place(ui::Node* holder, const platform::ImagePtr& picture, int topLeft,
                          const std::string& callback) {
  // Without a holder or a picture with a real size, the callback does not run either, so a
  // callback can count on the preview being in place.
  if (!holder) return;
  const float w = static_cast<float>(picture->width);
  const float h = static_cast<float>(picture->height);
  if (w <= 0 || h <= 0) return;
  holder->clearContent();
  holder->removeChildren();
  ui::Node& shown = holder->addNode("picture");
  shown.touchable = false;
  // Anything but 1 centres the picture on the holder's origin: 640 by 480 starts at -320, -240.
  const ui::Rect rect = topLeft == 1 ? ui::Rect{0, 0, w, h} : ui::Rect{-w / 2, -h / 2, w, h};
  shown.addBitmap(picture, rect).smoothing = true;
  stage.markDirty();
  ops.call(callback);
}

}  // namespace kelo
