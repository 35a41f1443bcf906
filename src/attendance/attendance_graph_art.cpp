// The arrival graph: artwork of the window, the time axis, the bars and the markers.
#include <memory>

#include "attendance/attendance_graph.h"
#include "platform/display/stage.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Builds the fixed node tree of the arrival graph: a masked window, a wide strip inside it, and on
// the strip the axis, a bar per slot and a marker per slot. The constructor and buildPanels both
// take their heights from rowsFor with the same sizes, which keeps bars, stems, pills and axis on
// one baseline. Bars start flat and markers hidden, so the graph shows no data until something
// fills it. A press on the strip goes to TIMEGdown.
constexpr float kBarWidth = 12;
constexpr float kBarsHeight = 220;
constexpr float kPillWidth = 330;
constexpr ui::Color kBarColour = ui::Color::rgb(0x1F6F8B);
constexpr ui::Color kBestColour = theme::kGood;

struct Rows {
  float you, best, pill, top, baseline;
};

// Stacks the rows downwards, each from the one before. With s.small = 40 a pill is 60 high, so you
// = 16, best = 86, top = 164 and baseline = 384.
Rows rowsFor(const attendance_art::Sizes& s) {
  Rows r;
  r.pill = s.small * 1.5f;
  r.you = 16;
  r.best = r.you + r.pill + 10;
  r.top = r.best + r.pill + 18;
  r.baseline = r.top + kBarsHeight;
  return r;
}

// The pill is centred on the marker's own x, so moving the marker moves its pills too. The height
// y is in the rectangle, not in the node's position, so a text inside the pill needs the same y.
ui::Node& pill(ui::Node& marker, const char* name, float y, float h, ui::Color colour) {
  ui::Node& p = marker.addNode(name);
  p.addRect({-kPillWidth / 2, y, kPillWidth, h}, colour, h / 2);
  p.visible = false;
  p.touchable = false;
  return p;
}

}  // namespace

// The rectangle starts with no height at the baseline; the full height is kept in height_ for
// later.
GraphBar::GraphBar(float baseline, float height, ui::Color colour)
    : ui::Node("g"), baseline_(baseline), height_(height) {
  addRect({-kBarWidth / 2, baseline, kBarWidth, 0}, colour, 3);
  touchable = false;
}

AttendanceGraph::AttendanceGraph(const AppState& state, ui::Stage& stage, ui::Tweener& tween, Overlays& overlays,
                                 const attendance_art::Sizes& s)
    : ui::Node("graph"),
      graphline(addNode("window").addNode("graphline")),
      allg(graphline.addNode("allg")),
      allgindi(graphline.addNode("allgindi")),
      empty(addNode("empty")),
      state_(state),
      stage_(stage),
      tween_(tween),
      overlays_(overlays) {
  const Rows r = rowsFor(s);
  // Room under the baseline for the axis labels: with s.small = 40 this gives 384 + 60 + 24 = 468.
  height_ = r.baseline + s.small * 1.5f + 24;
  ui::Node& window = *graphline.parent();
  addRect({-kHalfWindow, 0, 2 * kHalfWindow, height_}, theme::kBackground, theme::kCornerRadius);
  auto mask = std::make_unique<ui::Node>("m");
  // A plain rectangle: a clip with rounded corners costs every frame of a drag.
  mask->addRect({-kHalfWindow + theme::kCornerRadius / 2, 0, 2 * kHalfWindow - theme::kCornerRadius, height_},
                theme::kCard);
  // The mask is narrower than the window by half a corner radius on each side, which keeps the
  // strip off most of the rounded corners.
  window.setMask(std::move(mask));
  // The strip takes the presses of the whole window.
  graphline.addRect({0, 0, kPanelWidth * attendance::kPanels, height_}, ui::Color::rgb(0xFFFFFF, 0));
  graphline.addRect({0, r.baseline, kPanelWidth * attendance::kPanels, 2}, theme::kTextMuted);
  graphline.x = attendance::kStripHome;

  // The time axis: a tick and a label where each half hour begins.
  struct Tick {
    attendance::Slot slot;
    const char* en;
    const char* th;
  };
  const Tick ticks[] = {{{1, 11}, "to 05:40", "ถึง 05:40"}, {{2, 1}, "06:00", "06:00"},
                        {{3, 1}, "06:30", "06:30"},        {{4, 1}, "07:00", "07:00"},
                        {{5, 1}, "07:30", "07:30"},        {{6, 1}, "08:00 on", "08:00 ขึ้นไป"}};
  for (const Tick& t : ticks) {
    // Bars are centred on slotX, so half a pitch to the left puts the tick in front of its slot
    // instead of through the bar.
    const float x = slotX(t.slot) - kSlotPitch / 2;
    graphline.addRect({x, r.top - 8, 2, kBarsHeight + 16}, theme::kDivider);
    art::bilingual(graphline, "axis", t.en, t.th, {x + 6, r.baseline + 8, 400, s.small * 1.5f}, s.small,
                   theme::kTextMuted, ui::Align::Left, ui::FontRole::Regular)
        .touchable = false;
  }
  buildPanels(s);

  art::bilingual(empty, "txt", "No arrivals yet today", "วันนี้ยังไม่มีผู้มาถึง",
                 {-kHalfWindow + 40, r.top, 2 * kHalfWindow - 80, kBarsHeight}, s.body, theme::kTextMuted,
                 ui::Align::Center, ui::FontRole::Regular);
  empty.touchable = false;
  empty.visible = false;
  // The handler holds this; the strip is a child of this node and goes with it.
  graphline.onPress = [this](ui::PointerEvent& e) { TIMEGdown(e); };
}

void AttendanceGraph::buildPanels(const attendance_art::Sizes& s) {
  const Rows r = rowsFor(s);
  // Panels and slots count from 1, and the names "p1", "g1" follow the same count in both trees,
  // so a bar and its marker share one pair of numbers.
  for (int p = 1; p <= attendance::kPanels; ++p) {
    ui::Node& bars = allg.addNode("p" + std::to_string(p));
    ui::Node& marks = allgindi.addNode("p" + std::to_string(p));
    for (int g = 1; g <= attendance::kSlots; ++g) {
      const float x = slotX({p, g});
      // Panel 6 is the one labelled "08:00 on" on the axis and gets the warning colour.
      GraphBar& b = bars.make<GraphBar>(r.baseline, kBarsHeight, p == 6 ? theme::kWarn : kBarColour);
      b.name = "g" + std::to_string(g);
      b.x = x;
      ui::Node& m = marks.addNode("g" + std::to_string(g));
      m.x = x;
      m.visible = false;
      m.touchable = false;
      // The stem runs from the foot of the upper pill to the baseline: with s.small = 40 from 76
      // down to 384, so it also spans the row of the lower pill.
      m.addRect({-1.5f, r.you + r.pill, 3, r.baseline - r.you - r.pill}, theme::kText);
      ui::Node& best = pill(m, "gbest", r.best, r.pill, kBestColour);
      art::bilingual(best, "txt", "Best time", "เร็วที่สุด", {-kPillWidth / 2, r.best, kPillWidth, r.pill}, s.small,
                     theme::kOnPrimary, ui::Align::Center, ui::FontRole::Bold);
      ui::Node& you = pill(m, "gyou", r.you, r.pill, theme::kPrimary);
      attendance_art::text(you, "txt", {-kPillWidth / 2, r.you, kPillWidth, r.pill}, s.small, theme::kOnPrimary,
                           ui::Align::Center, true);
    }
  }
}

// The stage keeps release listeners by owner; one left behind would call into a destroyed graph.
AttendanceGraph::~AttendanceGraph() { stage_.removeReleaseListener(this); }

}  // namespace kelo
