// CardServices: what a drawn card (its face, its flip, a list row's small card) uses: the app
// state, the stage, the tweener, the layout, the pictures and the platform's code encoder.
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

struct CardServices {
  const AppState& state;
  platform::Platform& platform;
  ui::Stage& stage;
  ui::Tweener& tween;
  const Layout& layout;
  Images& images;
};

}  // namespace kelo
