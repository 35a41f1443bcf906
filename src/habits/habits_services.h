// HabitsServices: what the habit screen's panels and the give-habit panel use: the app state,
// the platform, the stage, the tweener, the layout, the pictures, the overlays, the server
// link and the operations.
#pragma once

namespace platform {
struct Platform;
}
namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Images;
class Layout;
class Link;
class Operations;
class Overlays;

struct HabitsServices {
  AppState& state;
  platform::Platform& platform;
  ui::Stage& stage;
  ui::Tweener& tween;
  const Layout& layout;
  Images& images;
  Overlays& overlays;
  Link& link;
  Operations& ops;
};

}  // namespace kelo
