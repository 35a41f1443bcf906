// ClassroomServices: what the classroom screen's panels draw and load with: the app state,
// the stage, the tweener, the layout, the pictures and the timers.
#pragma once

namespace platform {
class Timers;
}
namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Images;
class Layout;

struct ClassroomServices {
  const AppState& state;
  ui::Stage& stage;
  ui::Tweener& tween;
  const Layout& layout;
  Images& images;
  platform::Timers& timers;
};

}  // namespace kelo
