// cardgraph: one page of the card screen's page strip: titles, average, and a bar graph of
// up to 31 days with its average line.
#pragma once

#include <array>
#include <string_view>

#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

class Layout;

class cardgraph : public ui::Node {
  ui::Tweener& tween;
  const Layout& layout;

 public:
  cardgraph(ui::Tweener& tween, const Layout& layout);
  std::string_view className() const override { return "cardgraph"; }

  // Page size; the origin is the top centre. Pages follow each other kPitch apart.
  static constexpr float kWidth = 967;
  static constexpr float kHeight = 490;
  static constexpr float kPitch = 1019;
  // The graph: the baseline lies kGraphHalf below the graph's origin, the top kGraphHalf above.
  static constexpr float kGraphHalf = 150;
  static constexpr int kDays = 31;
  static constexpr int kLevels = 101;

  ui::Node& darea;
  ui::Node& mtxt;
  ui::Node& mentxt;
  ui::Node& avgtxt;
  ui::Node& ttxt;  // top label
  ui::Node& btxt;  // bottom label
  ui::Node& graph;
  ui::Node& avgline;

  // Day bar "g1" .. "g31"; its level clip is its child "m".
  ui::Node& bar(int day) const;
  // Shows the bar of `day` at `level` (0 to 101 of the graph's height).
  void showLevel(int day, int level);
  int level(int day) const { return levels_[static_cast<std::size_t>(day - 1)]; }
  // Hides every bar and covers them for the next reveal.
  void hideBars();
  // Uncovers the bars from day 1 to day 31, day j starting j frames later.
  void reveal();
  // Covers every bar at once.
  void cover();
  // Sets the sizes of the graph's labels for the device at hand.
  void sizeTexts();

 private:
  std::array<ui::Node*, kDays> bars_{};
  std::array<int, kDays> levels_{};
};

}  // namespace kelo
