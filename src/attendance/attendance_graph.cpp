// The arrival graph: plotting today's bars and markers, and dragging the strip.
#include "attendance/attendance_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/tween_props.h"

namespace kelo {

// Moves the top edge and the height together so the bar's foot stays on the baseline: level 25 of
// height 200 is 50 high and starts 50 above it. The node's first content item must be a ui::Shape,
// or std::get throws.
void GraphBar::setLevel(int level) {
  level_ = std::clamp(level, 0, 100);
  ui::Shape& bar = std::get<ui::Shape>(content.front());
  const float h = height_ * static_cast<float>(level_) / 100;
  bar.rect.y = baseline_ - h;
  bar.rect.h = h;
  visible = level_ > 0;
}

// The half pitch puts x at the slot's centre: panel 2 slot 1 lies at 560 + 9.33.
float AttendanceGraph::slotX(attendance::Slot slot) {
  return kPanelWidth * static_cast<float>(slot.panel - 1) + kSlotPitch * (static_cast<float>(slot.slot) - 0.5f);
}

// Finds the bar by child position, so allg must hold its panels and bars in slot order with
// nothing in between. The cast is unchecked, and panel and slot must start at 1.
GraphBar& AttendanceGraph::bar(attendance::Slot slot) const {
  return static_cast<GraphBar&>(
      *allg.children()[static_cast<size_t>(slot.panel - 1)]->children()[static_cast<size_t>(slot.slot - 1)]);
}

ui::Node& AttendanceGraph::marker(attendance::Slot slot) const {
  return *allgindi.children()[static_cast<size_t>(slot.panel - 1)]->children()[static_cast<size_t>(slot.slot - 1)];
}

// Shows only the marker itself; the caller then turns on its "gbest" or "gyou" child.
ui::Node& AttendanceGraph::showindi(attendance::Slot slot) {
  ui::Node& m = marker(slot);
  m.visible = true;
  return m;
}

void AttendanceGraph::plotg(const std::string& data, const std::string& gbest, const std::string& gyou,
                            const std::string& grank) {
  const std::vector<attendance::Arrivals> arrivals = attendance::parseGraph(data);
  // Clears the marks of the previous plot first, since best and own time may share one marker and
  // are switched on separately below.
  for (const auto& panel : allgindi.children()) {
    for (const auto& m : panel->children()) {
      m->visible = false;
      m->child("gbest")->visible = false;
      m->child("gyou")->visible = false;
    }
  }
  art::showLanguage(allgindi, state_.LANG);
  art::showLanguage(graphline, state_.LANG);
  art::showLanguage(empty, state_.LANG);

  if (gbest != "--:--:--" && !gbest.empty()) {
    if (const auto slot = attendance::markerSlot(gbest, arrivals)) showindi(*slot).child("gbest")->visible = true;
  }
  // Without an own time, own_ stays empty and the strip slides to its home position.
  own_.reset();
  if (gyou != "--:--" && !gyou.empty()) {
    own_ = attendance::markerSlot(gyou, arrivals);
    if (own_) {
      ui::Node& you = *showindi(*own_).child("gyou");
      you.visible = true;
      const std::string rank = attendance::rankText(grank);
      // The Thai text takes the rank as received, because the ordinal suffix is English.
      art::setText(*you.child("txt"), state_.LANG == 1 ? "คุณ อันดับ " + grank : "You " + rank);
    }
  }
  // Ends a slide still running from an earlier plot or drag before the new one starts.
  tween_.kill(graphline);
  tween_.to(graphline, 30, To().x(attendance::scrollTarget(own_)), ui::Ease::BackOut);

  const attendance::Levels levels = attendance::graphLevels(arrivals);
  bool any = false;
  for (int p = 1; p <= attendance::kPanels; ++p) {
    for (int g = 1; g <= attendance::kSlots; ++g) {
      const int level = levels[static_cast<size_t>(p - 1)][static_cast<size_t>(g - 1)];
      // Sets empty slots as well, which removes bars left from the previous data.
      bar({p, g}).setLevel(level);
      any = any || level > 0;
    }
  }
  // Also shown when pieces exist but none gives a level above 0.
  empty.visible = !any;
}

void AttendanceGraph::TIMEGdown(ui::PointerEvent& event) {
  // A running slide would otherwise keep moving the strip against the finger.
  tween_.kill(graphline);
  tmpMouseX_ = event.stageX;
  // The zero height locks the drag to sideways. The range, -3000 to -200, reaches beyond the
  // resting range of -2800 to -455, so the strip can be pulled past its ends.
  stage_.startDrag(graphline, {kDragLeft, graphline.y, kDragRight - kDragLeft, 0});
  stage_.addReleaseListener(this, [this](ui::PointerEvent&) { TIMEGup(); });
}

void AttendanceGraph::TIMEGup() {
  overlays_.Vibrate(0);
  stage_.removeReleaseListener(this);
  // Leaves a drag of some other node alone.
  if (stage_.dragging() == &graphline) stage_.stopDrag();
  TIMEGresize();
}

void AttendanceGraph::TIMEGresize() {
  if (onSettle) onSettle();
  // Converts pointer travel from stage units to the strip's own, with 1 standing in for a zero
  // scale.
  const float scale = std::abs(graphline.parent()->stageTransform().a);
  const float d = std::abs(stage_.pointerX() - tmpMouseX_) / (scale > 0 ? scale : 1);
  const float x = graphline.x;
  const bool right = stage_.pointerX() > tmpMouseX_;
  // Carries the strip on by the distance just dragged: 100 stage units to the right at scale 0.5
  // give 200, so a strip released at -1500 glides to -1300. A press without movement keeps it in
  // place.
  float to = right ? x + d : x - d;
  ui::Ease ease = ui::Ease::QuintOut;
  // A glide that would pass the end it heads for stops there with the overshooting ease.
  if (right && to >= attendance::kStripHome) {
    to = attendance::kStripHome;
    ease = ui::Ease::BackOut;
  } else if (!right && to < attendance::kStripEnd) {
    to = attendance::kStripEnd;
    ease = ui::Ease::BackOut;
  }
  tween_.to(graphline, 30, To().x(to), ease);
}

}  // namespace kelo
