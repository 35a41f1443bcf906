// cardgraph: artwork of a card page and its bar graph.
#include "cards/card_graph.h"

#include <algorithm>
#include <string>

#include "cards/card_face.h"
#include "cards/card_text.h"
#include "platform/display/tweener.h"
#include "shell/layout.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Draws a page with title texts and 31 day bars, and animates the bars up from the graph's
// baseline. A bar has two vertical scales that multiply: its inner node m holds the day's level,
// while the outer node g covers or reveals it. To refill a page, call hideBars, then showLevel for
// the days that have a value, then reveal; showLevel alone leaves a covered bar flat.
constexpr float kL = -cardgraph::kWidth / 2;
constexpr float kGraphY = 290;      // the graph's origin below the page top
constexpr float kBarsLeft = 110;    // first bar's left edge from the page's left edge
// The quotient is about 26.52, rounded down. Bar 31 then starts 110 + 30 * 26.5 = 905 from the
// page's left edge and ends at 922, inside the width of 967.
constexpr float kBarPitch = 26.5f;  // (967 - 110 - 35) / 31
constexpr float kBarWidth = 17;
constexpr ui::Color kBarColour = theme::kPrimary;
constexpr ui::Color kGrid = ui::Color::rgb(0xEDEDF0);

float barX(int day) { return kL + kBarsLeft + kBarPitch * static_cast<float>(day - 1); }

}  // namespace

// avgline is created inside graph, so the class must declare graph before it: members are
// initialised in declaration order, whatever the order of this list.
cardgraph::cardgraph(ui::Tweener& tweener, const Layout& shellLayout)
    : ui::Node("cardgraph"),
      tween(tweener),
      layout(shellLayout),
      darea(addNode("darea")),
      mtxt(art::textNode(*this, "mtxt", "", {kL + 40, 18, 560, 62}, theme::kHeadingSize, theme::kText, ui::Align::Left,
                         ui::FontRole::Bold)),
      mentxt(art::textNode(*this, "mentxt", "", {kL + 40, 88, 560, 48}, theme::kSmallSize, theme::kTextMuted)),
      avgtxt(art::textNode(*this, "avgtxt", "", {kL + 560, 18, 367, 62}, theme::kHeadingSize, theme::kPrimary,
                           ui::Align::Right, ui::FontRole::Bold)),
      ttxt(art::textNode(*this, "ttxt", "", {kL + 10, kGraphY - kGraphHalf + 4, 92, 44}, theme::kSmallSize,
                         theme::kTextMuted, ui::Align::Right)),
      btxt(art::textNode(*this, "btxt", "", {kL + 10, kGraphY + kGraphHalf - 44, 92, 44}, theme::kSmallSize,
                         theme::kTextMuted, ui::Align::Right)),
      graph(addNode("graph")),
      avgline(graph.addNode("avgline")) {
  // Shadow, white page, and the graph's grid: top, middle and baseline.
  darea.addRect({kL + 4, 10, kWidth - 8, kHeight}, theme::kShadow, theme::kCornerRadius);
  darea.addRect({kL, 0, kWidth, kHeight}, theme::kCard, theme::kCornerRadius);
  graph.y = kGraphY;
  const float gl = kL + kBarsLeft - 8;
  // The grid runs from 102 to 939 off the page's left edge, so it overhangs the first bar by 8 and
  // the last by 17.
  const float gw = kWidth - kBarsLeft - 20;
  graph.addRect({gl, -kGraphHalf, gw, 2}, kGrid);
  graph.addRect({gl, -1, gw, 2}, kGrid);
  graph.addRect({gl, kGraphHalf - 2, gw, 3}, theme::kDivider);
  for (int day = 1; day <= kDays; ++day) {
    ui::Node& g = graph.addNode("g" + std::to_string(day));
    g.x = barX(day);
    // With g's origin on the baseline, a scaleY of 0 folds the bar onto the baseline and not
    // towards the graph's middle.
    g.y = kGraphHalf;
    g.touchable = false;
    // The level clip grows up from the baseline.
    ui::Node& m = g.addNode("m");
    m.addRect({0, -2 * kGraphHalf, kBarWidth, 2 * kGraphHalf}, kBarColour, kBarWidth / 2);
    bars_[static_cast<std::size_t>(day - 1)] = &g;
    if (day == 1 || day % 5 == 0) {
      // The box is 65 wide and starts 24 left of the bar, so its centre falls at barX + 8.5, the
      // middle of the 17-wide bar.
      art::textNode(graph, "d" + std::to_string(day), std::to_string(day),
                    {barX(day) - 24, kGraphHalf + 4, kBarWidth + 48, 40}, theme::kSmallSize, theme::kTextMuted,
                    ui::Align::Center);
    }
  }
  // The average line, dashed, across the bars.
  for (float x = gl; x < gl + gw; x += 28) avgline.addRect({x, -2, 16, 4}, theme::kWarn, 2);
  for (ui::Node* t : {&mtxt, &mentxt, &avgtxt, &ttxt, &btxt, &graph}) t->touchable = false;
  // Must come after the loop that fills bars_, since cover() dereferences each of its pointers.
  hideBars();
}

// `day` is not checked and must be 1 to 31.
ui::Node& cardgraph::bar(int day) const { return *bars_[static_cast<std::size_t>(day - 1)]; }

void cardgraph::showLevel(int day, int lvl) {
  // Levels out of range are pinned: 150 becomes 101, a full bar of 300 units, and -3 becomes 0.
  // Level 50 gives 50 / 101 of 300, about 148.5 units.
  const int clamped = std::clamp(lvl, 0, kLevels);
  levels_[static_cast<std::size_t>(day - 1)] = clamped;
  ui::Node& g = bar(day);
  g.visible = true;
  ui::Node& m = *g.child("m");
  // A bar of level 0 keeps a sliver, so that a day with a purchase of nothing still shows.
  m.scaleY = std::max(static_cast<float>(clamped) / kLevels, 0.01f);
}

void cardgraph::hideBars() {
  for (int day = 1; day <= kDays; ++day) {
    bar(day).visible = false;
    levels_[static_cast<std::size_t>(day - 1)] = 0;
  }
  cover();
}

void cardgraph::cover() {
  for (ui::Node* g : bars_) {
    // Killed before the scale is set, or a reveal still running or waiting out its delay would
    // raise the bar again.
    tween.kill(*g);
    g->scaleY = 0;
  }
}

void cardgraph::reveal() {
  for (int day = 1; day <= kDays; ++day) {
    ui::Node& g = bar(day);
    tween.kill(g);
    g.scaleY = 0;
    ui::Props to;
    to.scaleY = 1;
    // The delay is the day number, so day 1 finishes near frame 31 and day 31 near frame 61.
    // Hidden bars are tweened too, as `visible` is left alone here.
    tween.to(g, 30, to, ui::Ease::QuintOut, day);
  }
}

void cardgraph::sizeTexts() {
  card_text::setSize(ttxt, layout.pt(theme::kMinPt));
  card_text::setSize(btxt, layout.pt(theme::kMinPt));
  for (int day = 1; day <= kDays; ++day) {
    // Only day 1 and the multiples of 5 have a label node; child() gives null for the other days.
    if (ui::Node* d = graph.child("d" + std::to_string(day))) card_text::setSize(*d, layout.pt(theme::kMinPt));
  }
}

}  // namespace kelo
