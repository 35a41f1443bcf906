// CanvasRenderer: draws the display tree on the page's canvas (2D context): shapes, texts
// shaped by the browser in the Noto fonts, pictures, masks as clipping, faded groups through
// a layer, and nodes turned in depth drawn flat into a layer and then projected through the
// stage's perspective in strips.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "plane_projection.h"
#include "platform/display/stage.h"

namespace runtime::web {

using runtime::Projective;

class CanvasRenderer {
 public:
  void render(const ui::Stage& stage);
  // Width of a text run on one line in the font it is drawn with, in its own units.
  static float measure(const ui::Text& text);
  // Where a run's letters, drawn as `shown`, are laid out in its node's coordinates.
  static ui::Rect letters(const ui::Text& text, const std::string& shown);
  // The drawing done: the browser rasterises what was drawn so far (for measuring frames).
  static void flush();
  std::uint64_t draws() const { return draws_; }

 private:
  void drawNode(const ui::Stage& stage, const ui::Node& node, const Projective& parent, float opacity, bool asFace);
  void drawContents(const ui::Stage& stage, const ui::Node& node, const Projective& t, float opacity);
  void drawTurned(const ui::Stage& stage, const ui::Node& node, const Projective& t, float opacity);

  // A turned node's flat picture, kept while its subtree draws the same.
  struct Layer {
    std::uint64_t revision = 0;
    int id = 0;
    std::uint64_t used = 0;  // the draw it was last used in
  };

  std::unordered_map<const ui::Node*, Layer> layers_;
  ui::Rect clip_;  // what may still show, on the screen: the screen within every mask drawn under
  std::uint64_t boundsPass_ = 0;
  std::uint64_t draws_ = 0;
};

}  // namespace runtime::web
