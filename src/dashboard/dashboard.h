// Dashboard: the home screen of tiles and the card carousel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/node.h"
#include "wire/form.h"

#include "shell/screen.h"

namespace kelo {

class AppShell;
class DragScroll;
class TileHolder;
class dashboxmain;

class Dashboard : public Screen {
 public:
  explicit Dashboard(AppShell& app);
  ~Dashboard();

  int code() const override { return 1; }
  ui::Node& panel() const override;
  void open() override { DASHINI(); }
  void leave() override { DASHout(); }
  void relay() override { DASHresize(); }

  void DASHINI();
  void DASHFILE();
  void dashonline();
  void dashcomplete(const wire::Form& reply);
  void DASHRUN();
  void DASHcreate();
  // The vertical position of the small tile at `index`: 1140 lower after a wide tile.
  float dashadder(int index, float y) const;
  void DASHselist();
  void DASHout();
  // The shared drag rule with the dashboard's values: press (also on the background),
  // and the settle.
  void DASHdown(ui::PointerEvent& event);
  void DASHresize();

  std::vector<std::string> dashconfig;  // tile codes, in display order
  std::vector<std::string> dashvar;     // tile records, one per code
  int dashall = 0;
  float dashw = 326;
  float dashgap = 20;
  int dashperline = 0;
  int dashreload = 0;
  int dashse = -1;
  ui::Node* dashobj = nullptr;

  ui::Node& dash;  // the panel
  TileHolder& holder;
  // The wide tile of the current build, or null.
  dashboxmain* mainTile() const;
  DragScroll& drag() { return *drag_; }

  // Tile pitch down the grid and the height taken by a wide tile.
  static constexpr float kLinePitch = 643;
  static constexpr int kTilesALine = 3;        // as wide together as the wide tile
  static constexpr float kWideTileStep = 960;  // the wide tile and a gap

 private:
  AppShell& app;
  std::unique_ptr<DragScroll> drag_;
};

}  // namespace kelo
