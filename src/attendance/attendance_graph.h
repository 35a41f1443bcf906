// The arrival graph of the attendance screen: the strip `graphline` of today's bars
// (`allg`) and markers (`allgindi`), each six panels of 30 slots, dragged sideways.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "attendance/attendance_art.h"
#include "attendance/attendance_figures.h"
#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

struct AppState;
class Overlays;

// One bar: its level 0 (empty) to 100 sets its height.
class GraphBar : public ui::Node {
 public:
  GraphBar(float baseline, float height, ui::Color colour);
  std::string_view className() const override { return "GraphBar"; }
  int level() const { return level_; }
  void setLevel(int level);

 private:
  float baseline_;
  float height_;
  int level_ = 0;
};

class AttendanceGraph : public ui::Node {
 public:
  // The strip's panels and slots, in its own units.
  static constexpr float kPanelWidth = 560;
  static constexpr float kSlotPitch = kPanelWidth / attendance::kSlots;
  static constexpr float kHalfWindow = 540;  // the visible part spans x from -540 to 540
  static constexpr float kDragLeft = -3000;
  static constexpr float kDragRight = -200;

  AttendanceGraph(const AppState& state, ui::Stage& stage, ui::Tweener& tween, Overlays& overlays,
                  const attendance_art::Sizes& sizes);
  ~AttendanceGraph() override;
  std::string_view className() const override { return "AttendanceGraph"; }

  ui::Node& graphline;
  ui::Node& allg;
  ui::Node& allgindi;
  ui::Node& empty;  // shown when the data has no arrival

  // Draws `data` with the best time `gbest`, the own time `gyou` and its rank `grank`;
  // then slides the strip to the own marker.
  void plotg(const std::string& data, const std::string& gbest, const std::string& gyou, const std::string& grank);
  // Shows the marker of `slot` and returns it.
  ui::Node& showindi(attendance::Slot slot);
  GraphBar& bar(attendance::Slot slot) const;
  ui::Node& marker(attendance::Slot slot) const;
  // The slot whose marker carries the own mark after the last plotg, if any.
  std::optional<attendance::Slot> ownSlot() const { return own_; }

  void TIMEGdown(ui::PointerEvent& event);
  void TIMEGup();
  void TIMEGresize();
  // Run at each settle (the screen's CloseAllLight).
  std::function<void()> onSettle;

  float graphHeight() const { return height_; }
  static float slotX(attendance::Slot slot);

 private:
  void buildPanels(const attendance_art::Sizes& s);
  const AppState& state_;
  ui::Stage& stage_;  // outlives the graph: it may be destroyed with the stage's tree
  ui::Tweener& tween_;
  Overlays& overlays_;
  float height_ = 0;
  float tmpMouseX_ = 0;
  std::optional<attendance::Slot> own_;
};

}  // namespace kelo
