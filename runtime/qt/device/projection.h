// Projection of a picture through a perspective transform onto an image: bilinear
// filtering, antialiased edges. One pass, no painter: the raster engine's own
// path for a perspective picture fetches each pixel through its general transform code.
#pragma once

#include <QImage>
#include <QTransform>

namespace runtime {

// Draws `picture` under `toTarget` (picture pixels to target pixels) into `target`, which is
// transparent where the picture falls (its pixels there are written, not blended); both
// premultiplied ARGB32. False, with nothing drawn, where this cannot: another pixel format,
// a transform that is not invertible or takes a corner behind the eye.
bool projectPicture(QImage& target, const QImage& picture, const QTransform& toTarget);

}  // namespace runtime
