// A QR code's modules as the picture the app draws: black modules on white, one pixel a module,
// inside a quiet zone.
#pragma once

#include <functional>

#include "platform/image.h"

namespace runtime {

// `modules` a side; `dark(x, y)` tells whether a module is dark.
platform::ImagePtr qrPicture(int modules, int quietZone, const std::function<bool(int x, int y)>& dark);

}  // namespace runtime
