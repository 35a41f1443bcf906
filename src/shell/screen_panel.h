// Screen panels: the titled white panel of a screen and its entering, leaving and settling.
#pragma once

#include <string>

#include "platform/display/node.h"

namespace kelo {

class AppShell;

namespace screen_panel {

// A white card with the screen's title, face 1 English and face 2 Thai.
void draw(ui::Node& screen, const std::string& en, const std::string& th);
// Shows the panel in the app's language and slides it up to its rest line (60 frames).
void enter(AppShell& app, ui::Node& screen);
// Slides the panel down by the stage height (60 frames), then hides it.
void leave(AppShell& app, ui::Node& screen);
// Brings a shown panel back to its rest line (30 frames), for a new stage size.
void settle(AppShell& app, ui::Node& screen);

}  // namespace screen_panel
}  // namespace kelo
