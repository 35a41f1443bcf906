// dashbox: a small tile of the dashboard grid, with the artwork of its tile code.
#pragma once

#include <string_view>

#include "platform/display/node.h"

namespace kelo {

struct AppState;
class Layout;

class dashbox : public ui::Node {
  const AppState& state;
  const Layout& layout;

 public:
  dashbox(const AppState& state, const Layout& layout);
  std::string_view className() const override { return "dashbox"; }

  // Tile size; the origin is the middle of the top edge.
  static constexpr float kWidth = 326;
  static constexpr float kHeight = 623;
  // Codes with their own artwork; any other code shows a general one (the last face).
  static constexpr int kArtworks = 7;

  int code = 0;
  ui::Node& darea;  // drag area
  ui::Node& txt;    // the server's text
  ui::Node& l;      // highlight layer, the tap target

  // Shows the artwork of `tileCode` in the current language.
  void showArtwork(int tileCode);
  // Highlight layer to 0 opacity.
  void CloseAllLight();
};

}  // namespace kelo
