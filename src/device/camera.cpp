// PictureCapture: camera and photo library for the picture screens.
#include "device/camera.h"

#include "shell/app_shell.h"

namespace kelo {

PictureCapture::PictureCapture(AppShell& appShell) : app(appShell) {}

}  // namespace kelo
