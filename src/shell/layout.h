// Layout: scaling by MUL and the placing of the chrome on every resize.
#pragma once

#include <functional>

#include "platform/display/node.h"

namespace kelo {

class AppShell;

class Layout {
 public:
  explicit Layout(AppShell& app);

  void SCALE(ui::Node& obj, float per);
  void resize();
  void ResizeHandler();
  void orientationChanging(int orientation);

  // The tall-screen layout: an Apple device whose width-to-height ratio is at most 0.56.
  bool tall() const;
  // The y at which a screen's panel rests: TOPH + GAPTOP.
  float restLine() const;

  // The type scale and the press-area rule hold in the device's own units: points on
  // Apple devices, dp elsewhere. Pixels of one such unit: the density over 160, whole.
  float pointPx() const;
  // Design units (scaled by MUL on the stage) that measure `points` on this device.
  float pt(float points) const;
  // The smallest press area in design units: 44 pt on Apple devices, 48 dp elsewhere.
  float minTarget() const;

  // Set by the dashboard: re-lays its tiles for the current width (runs while it is current).
  std::function<void()> relayDashTiles;

 private:
  AppShell& app;
};

}  // namespace kelo
