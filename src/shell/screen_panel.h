// Screen panels: the titled white panel of a screen and its leaving.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

struct AppState;
class Layout;

namespace screen_panel {

// A white card with the screen's title, face 1 English and face 2 Thai.
void draw(ui::Node& screen, const std::string& en, const std::string& th);
// Slides the panel down by the stage height (60 frames), then hides it.
void leave(const AppState& state, ui::Tweener& tween, const Layout& layout, ui::Node& screen);

}  // namespace screen_panel
}  // namespace kelo
