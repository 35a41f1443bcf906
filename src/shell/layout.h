// Layout: scaling by MUL and the placing of the chrome on every resize.
#pragma once

#include <algorithm>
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

  // Where the first screen's sign-in button list rests (its origin is its bottom centre): below
  // the pages, or beside them on a landscape screen, where below them leaves no room.
  ui::Point signInRest(const ui::Node& list) const;
  // The centre of the welcome pages: the screen's, or its left half's on a landscape screen.
  float pagesX() const;

  // `designSize`, or more where that measures under `points` on this device.
  float atLeast(float designSize, float points) const { return std::max(designSize, pt(points)); }

  // The scale that brings a drawing of `designSize` (design units) up to `points`; never under 1.
  float fit(float designSize, float points) const;

  // Set by the dashboard: re-lays its tiles for the current width (runs while it is current).
  std::function<void()> relayDashTiles;
  // Set by the welcome pages: sizes the first screen's parts after they are scaled by MUL.
  std::function<void()> relayFirstScreen;

 private:
  AppShell& app;
};

}  // namespace kelo
