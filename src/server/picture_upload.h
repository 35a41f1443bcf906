// Picture upload: the picture the user confirmed made into the file that is sent: the part of
// the upright photo that the preview's frame showed, no larger than any device shows it, as a
// JPEG that carries no metadata (a photo's EXIF position never leaves the device).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/display/node.h"
#include "platform/image_codec.h"
#include "wire/form.h"

namespace platform {
struct Platform;
}

namespace kelo {

struct AppState;
class Link;

namespace picture_upload {

// Longest side sent. A profile picture is shown at most by the picture view across a tablet's
// width (1536 pixels on the ipad profile); a background or classroom picture at most by the
// header, 2038 design units at a scale of one, or the view across a tablet held sideways.
inline constexpr int kProfileSide = 1536;
inline constexpr int kWideSide = 2048;

// The frames the confirmations show, in their holders' coordinates.
inline constexpr ui::Rect kSquareFrame{-150, -150, 300, 300};
inline constexpr ui::Rect kWideFrame{-1019, -541, 2038, 1082};

// The part of the preview picture in `holder` (its only child) that `frame` shows, in
// fractions of the picture; nullopt without a preview or when the frame misses it.
std::optional<platform::CropPart> shownPart(const ui::Node& holder, const ui::Rect& frame);

// Uploads `file` (a collected capture, below the documents directory) as that part, upright,
// scaled to at most `maxSide`, as a metadata-free JPEG, through Link::postUpload with `mode`
// and `set`. The prepared file (below `state.PREFIX`) is deleted once the server answered or
// did not; a capture that cannot be read is `refused` with status 0, as an upload with no
// answer. `state.capturedTurn` stands the capture upright.
void send(platform::Platform& platform, Link& link, const AppState& state, int mode, const wire::Fields& set,
          const std::string& file, const platform::CropPart& part, int maxSide,
          std::function<void(const wire::Form&)> done, std::function<void(int status)> refused);

}  // namespace picture_upload
}  // namespace kelo
