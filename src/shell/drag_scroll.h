// DragScroll: the drag rule shared by every screen: press, pull with the spinner, release
// (tap or drag), pull-to-refresh, and the settle with its glide and spring.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/display/ease.h"
#include "platform/display/node.h"

namespace kelo {

class AppShell;

// A tappable element of a screen (a tile's highlight layer, a button, a row body).
struct TapElement {
  std::function<void()> pressed;  // show the pressed state (e.g. highlight alpha 0.1)
  std::function<void()> action;   // the tap's action, run on a release within CLICKLIMIT
  bool hapticOnPress = true;      // false: no selection haptic at the press (classroom row body)
};

// Per-screen parameters of the rule. All geometry is in screen pixels; an offset is the
// scrolled object's distance from its rest position (0 at rest, > 0 pulled down). The pull
// allowance is a physical distance, the same in pt/dp on every device; design distances
// (refresh hold 200, tap tolerance) are scaled by MUL; the finger's travel is taken as it is, so a glide repeats
// exactly the distance the finger moved. The object's own y is converted through its parent's scale (a tile holder in a
// MUL-scaled panel).
struct DragParams {
  // The scrolled object: the whole panel (a screen on the stage root) or a tile holder.
  ui::Node* object = nullptr;
  // true: g = GAPTOP (a whole panel); false: g = 0 (the dashboard's tile holder).
  bool wholePanel = true;
  // The object's y at offset 0, in its parent's units. Unset: the rest line R = TOPH + GAPTOP.
  std::function<float()> restY;
  // h, the scrolled content's height in screen pixels. Unset: the object's stage height.
  std::function<float()> contentHeight;
  // Pull-to-refresh: a move handler fills the spinner; a release past 60 percent of A (80 pt) holds
  // the content at 200 * MUL, runs ReloadPlay and then `refresh` (set the reload flag, send
  // the request). The run step later calls settle().
  bool refreshes = false;
  std::function<void()> refresh;
  // Move and release act only while this holds (dashboard: nowM == 1 && tmpnowM != -1).
  // A release that does not act still ends the drag.
  std::function<bool()> active;
  // The dashboard hides the spinner at release, before deciding; whole-panel screens with
  // pull-to-refresh hide it in their settle instead.
  bool hideSpinnerOnRelease = false;

  // Screen hooks, all optional.
  std::function<void()> onPress;             // after the press was taken (stop extra tweens)
  std::function<void(float offset)> onMove;  // every move while dragging (parallax)
  std::function<void()> onRelease;           // restore the panel's pressed states
  // Each settle or refresh target: offset, frames and ease (parallax re-aim; the
  // dashboard brings its panel to R and clears the tile highlight here).
  std::function<void(float offset, int frames, ui::Ease ease)> onSettle;
};

// Usage (dashboard):
//   DragParams p;
//   p.object = &holder; p.wholePanel = false; p.restY = [] { return 0.f; };
//   p.contentHeight = [&] { return dashPanel.stageBounds().h; };
//   p.refreshes = true; p.hideSpinnerOnRelease = true;
//   p.refresh = [&] { dashreload = 1; dashonline(); };
//   p.active = [&] { return app.nowM == 1 && app.tmpnowM != -1; };
//   drag = std::make_unique<DragScroll>(app, p);
//   drag->attach(darea);                       // DASHdown on the drag area
//   drag->addTap(tile.l, {[&] { tile.l.alpha = 0.1f; }, [&] { open(tile); }});
//   app.overlays.BGDOWN(drag->pressHandler()); // presses on the background drag too
//   DASHresize() { drag->settle(); }
// Each screen owns one DragScroll; its move and release listeners are keyed by it.
class DragScroll : public ui::NodeObserver {
 public:
  DragScroll(AppShell& app, DragParams params);
  ~DragScroll() override;
  DragScroll(const DragScroll&) = delete;
  DragScroll& operator=(const DragScroll&) = delete;

  // The press handler (DASHdown, PROFILEdown, ...): stops the object's tweens, records
  // tmpMouseY, remembers the pressed tap element (searched from the hit node upwards), starts
  // the bounded drag and listens for move and release on the whole stage.
  void press(ui::PointerEvent& event);
  ui::PointerHandler pressHandler();
  // Sets the press handler on `area` (the screen's darea) and marks it drag-only: a press
  // there completes a tap only of a tap element it lies in.
  void attach(ui::Node& area);
  // Makes `element` tappable: attaches the press handler to it and remembers `tap`.
  void addTap(ui::Node& element, TapElement tap);
  void removeTap(ui::Node& element);
  void clearTaps();

  // The settle (DASHresize, PROFILEresize, ...): uses the current offset and the travel of
  // the last gesture (pointer y against tmpMouseY).
  void settle();

  // The element remembered at the last press, or null.
  ui::Node* pressedElement() const { return pressed_; }
  bool dragging() const { return dragging_; }
  // The spoke count last handed to ReloadShow by a move (-1 before the first).
  int spokes() const { return spokes_; }

  // Geometry of the rule now, in screen pixels.
  float restLine() const;       // R = TOPH + GAPTOP
  float visibleBar() const;     // B = bar height - (bar y - H)
  float viewport() const;       // V = H - R - B
  float contentHeight() const;  // h
  float refreshPull() const;    // 80 pt (Apple) or dp in pixels of this device: 60 percent of A
  float pullAllowance() const;  // A
  // E = V - h - H/10: on every screen the end of the content, and so its last row, stays a
  // tenth of the screen above the visible bar.
  float endBound() const;
  float gap() const;     // g
  // The offset the settle brings the object to scrolled to its end: E - g, or 0 when the
  // content fits the viewport.
  float endOffset() const;
  float offset() const;  // y
  // Puts the object at `offset` at once.
  void setOffset(float offset);

  DragParams& params() { return params_; }

  void nodeDestroyed(ui::Node& node) override;

  // The scrolled objects of `app` for display dumps, a JSON list: each object's node path,
  // its offset, the offset at its end and the viewport's bottom on the stage (R + V).
  static std::string describeAll(const AppShell& app);

 private:
  void move();
  void release(float pointerY);
  void animateTo(float offset, int frames, ui::Ease ease);
  float unit() const;  // screen pixels per unit of the object's parent
  float restY() const;
  void detach();

  struct Tap {
    ui::Node* node;
    TapElement tap;
  };

  AppShell& app;
  DragParams params_;
  std::vector<Tap> taps_;
  ui::Node* pressed_ = nullptr;
  const TapElement* pressedTap() const;
  bool dragging_ = false;
  int spokes_ = -1;
};

}  // namespace kelo
