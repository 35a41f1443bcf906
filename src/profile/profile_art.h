// Profile artwork: the panel's card, the background-picture button, the removal button and
// the count labels.
#pragma once

#include "platform/display/node.h"

namespace kelo::profile_art {

// The white card from `top` to `bottom`, `halfWidth` each side, with its shadow.
void drawCard(ui::Node& card, float top, float bottom, float halfWidth);
// A round camera button inside a press area `target` square, centred on the origin.
void drawCameraButton(ui::Node& b, float target);
// The account-removal button `width` x `height` from its top-left corner: its `label` (faces
// English and Thai) and the highlight `l`.
void drawRemovalButton(ui::Node& b, float width, float height, float textSize);
// The count labels in ftxt's child `labels` (faces English and Thai): "Following" at `leftX`, "Followers" at `rightX`.
void drawCountLabels(ui::Node& ftxt, float leftX, float rightX, float y, float w, float h, float size);

}  // namespace kelo::profile_art
