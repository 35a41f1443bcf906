// DragScroll: the drag rule shared by every screen: press, pull with the spinner, release
// (tap or drag), pull-to-refresh, and the settle with its glide and spring.
#include "shell/drag_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_shell.h"
#include "shell/layout.h"
#include "shell/load_anim.h"
#include "shell/overlays.h"
#include "wire/json_text.h"

namespace kelo {
namespace {

constexpr int kSpringFrames = 30;
constexpr int kGlideFrames = 60;
constexpr float kRefreshHold = 200;    // design units, times MUL
constexpr float kRefreshPercent = 60;  // of the pull allowance
// The pull that refreshes, in pt (Apple) or dp: the same reach of the finger on every device.
constexpr float kRefreshPt = 80;

// Every DragScroll alive, for display dumps.
std::vector<const DragScroll*>& live() {
  // A function-local static is built on first use, so the list is ready whenever the first
  // DragScroll registers.
  static std::vector<const DragScroll*> all;
  return all;
}

}  // namespace

DragScroll::DragScroll(AppShell& appShell, DragParams params) : app(appShell), params_(std::move(params)) {
  live().push_back(this);
}

// The stage's listeners capture this object, so they must go before it does.
DragScroll::~DragScroll() {
  std::erase(live(), this);
  detach();
}

std::string DragScroll::describeAll(const AppShell& shell) {
  std::string out = "[";
  for (const DragScroll* d : live()) {
    if (&d->app != &shell || !d->params_.object) continue;
    std::string path;
    // Climbs from the object to the root and puts each name in front, so the path reads from the
    // root down, as in "root/panel/list".
    for (const ui::Node* n = d->params_.object; n; n = n->parent()) path = n->name + (path.empty() ? "" : "/") + path;
    // Only the opening bracket is there before the first entry, so that entry gets no comma.
    if (out.size() > 1) out += ',';
    out += "{\"object\":" + wire::jsonString(path) + ",\"offset\":" + wire::jsonNumber(d->offset()) +
           ",\"end\":" + wire::jsonNumber(d->endOffset()) +
           ",\"bottom\":" + wire::jsonNumber(d->restLine() + d->viewport()) + "}";
  }
  return out + "]";
}

void DragScroll::detach() {
  app.stage.removeMoveListener(this);
  app.stage.removeReleaseListener(this);
}

ui::PointerHandler DragScroll::pressHandler() {
  return [this](ui::PointerEvent& event) { press(event); };
}

// The bare area starts drags but is marked as having no tap of its own; addTap() clears that mark
// on its element.
void DragScroll::attach(ui::Node& area) {
  area.onPress = pressHandler();
  area.dragOnly = true;
}

// Removing first keeps one entry for each node, so adding an element again replaces its tap.
void DragScroll::addTap(ui::Node& element, TapElement tap) {
  removeTap(element);
  element.onPress = pressHandler();
  element.dragOnly = false;
  taps_.push_back({&element, std::move(tap)});
}

// The element keeps its press handler: it can still start a drag, but its release runs no action.
void DragScroll::removeTap(ui::Node& element) {
  std::erase_if(taps_, [&](const Tap& t) { return t.node == &element; });
  if (pressed_ == &element) pressed_ = nullptr;
}

void DragScroll::clearTaps() {
  taps_.clear();
  pressed_ = nullptr;
}

const TapElement* DragScroll::pressedTap() const {
  for (const Tap& t : taps_) {
    if (t.node == pressed_) return &t.tap;
  }
  return nullptr;
}

// Stage units for one unit of the object's parent. Offsets are in stage units and `y` in the
// parent's, so at 0.5 an offset of 100 moves `y` by 200. It falls back to 1 and is never zero,
// because callers divide by it.
float DragScroll::unit() const {
  const ui::Node* parent = params_.object ? params_.object->parent() : nullptr;
  if (!parent) return 1;
  const float u = std::abs(parent->stageTransform().d);
  return u > 0 ? u : 1;
}

float DragScroll::restLine() const { return app.TOPH + app.GAPTOP; }

// A bar 250 high whose origin lies 50 below the stage's bottom edge shows 200.
float DragScroll::visibleBar() const { return app.bar.height() - (app.bar.y - app.H); }

float DragScroll::viewport() const { return app.H - restLine() - visibleBar(); }

float DragScroll::contentHeight() const {
  if (params_.contentHeight) return params_.contentHeight();
  return params_.object ? params_.object->stageBounds().h : 0;
}

float DragScroll::refreshPull() const { return kRefreshPt * app.layout.pointPx(); }

// The refresh pull is 60 percent of this: at 2 stage units a point, refreshing takes 160 and the
// drag stops at about 267.
float DragScroll::pullAllowance() const { return refreshPull() * 100 / kRefreshPercent; }

// At this offset the content ends a tenth of the stage height above the viewport's lower edge.
// With H 1600, viewport 1200 and content 2000 it is 1200 - 2000 - 160 = -960.
float DragScroll::endBound() const { return viewport() - contentHeight() - app.H / 10; }

float DragScroll::endOffset() const { return contentHeight() < viewport() ? 0 : endBound() - gap(); }

float DragScroll::gap() const { return params_.wholePanel ? app.GAPTOP : 0; }

float DragScroll::restY() const { return params_.restY ? params_.restY() : restLine() / unit(); }

float DragScroll::offset() const {
  if (!params_.object) return 0;
  return (params_.object->y - restY()) * unit();
}

void DragScroll::setOffset(float off) {
  if (params_.object) params_.object->y = restY() + off / unit();
}

// Each press starts over: it drops leftover listeners and stops a running settle, which would
// otherwise go on moving the object against the finger. The press point is stored in the shell,
// where release() and settle() measure travel from it.
void DragScroll::press(ui::PointerEvent& event) {
  ui::Node* object = params_.object;
  if (!object) return;
  detach();
  app.tween.kill(*object);
  app.tmpMouseX = event.stageX;
  app.tmpMouseY = event.stageY;

  pressed_ = nullptr;
  // Walks up from the node hit, so the innermost element with a tap wins and a press on an icon
  // inside a button counts for the button.
  for (ui::Node* n = event.target ? event.target : event.currentTarget; n && !pressed_; n = n->parent()) {
    for (const Tap& t : taps_) {
      if (t.node == n) pressed_ = n;
    }
  }
  if (const TapElement* tap = pressedTap()) {
    if (tap->hapticOnPress) app.overlays.Vibrate(0);
    if (tap->pressed) tap->pressed();
  }

  // Offsets from A + H/8 * MUL + g - h up to A; content too short for that range is pushed
  // up no further than its rest position.
  const float high = pullAllowance();
  // With a pull allowance of 267, H 1600, MUL 1, no gap and content 2000, this is 267 + 200 - 2000
  // = -1533.
  const float low = std::min(high + app.H / 8 * app.MUL + gap() - contentHeight(), 0.f);
  const float u = unit();
  // The zero width at the current x keeps the drag vertical.
  app.stage.startDrag(*object, ui::Rect{object->x, restY() + low / u, 0, (high - low) / u});
  dragging_ = true;

  if (params_.refreshes || params_.onMove) {
    app.stage.addMoveListener(this, [this](ui::PointerEvent&) { move(); });
  }
  app.stage.addReleaseListener(this, [this](ui::PointerEvent& e) { release(e.stageY); });
  if (params_.onPress) params_.onPress();
}

void DragScroll::move() {
  if (params_.active && !params_.active()) return;
  const float off = offset();
  if (params_.onMove) params_.onMove(off);
  if (params_.refreshes) {
    // Every spoke shows at the pull that refreshes.
    const double full = refreshPull();
    // The small addend keeps a quotient that rounding left just under a whole number from losing a
    // spoke.
    spokes_ = static_cast<int>(std::floor(std::clamp(off * LoadAnim::kSpokes / full, -1.0, 20.0) + 1e-9));
    app.overlays.ReloadShow(spokes_);
  }
}

// Listeners and drag end before the `active` check, so an inactive screen is not left holding the
// pointer. Travel beyond CLICKLIMIT is a drag, which refreshes or settles; anything less runs the
// pressed tap and leaves the object where it is.
void DragScroll::release(float pointerY) {
  detach();
  if (params_.object && app.stage.dragging() == params_.object) app.stage.stopDrag();
  dragging_ = false;
  if (params_.active && !params_.active()) return;
  if (params_.hideSpinnerOnRelease) app.overlays.ReloadHide();
  if (params_.onRelease) params_.onRelease();

  const float travel = std::abs(pointerY - app.tmpMouseY);
  if (travel > app.CLICKLIMIT) {
    const double off = offset();
    if (params_.refreshes && off > refreshPull()) {
      animateTo(kRefreshHold * app.MUL, kSpringFrames, ui::Ease::BackOut);
      app.overlays.ReloadPlay();
      if (params_.refresh) params_.refresh();
    } else {
      settle();
    }
    return;
  }
  if (const TapElement* tap = pressedTap()) {
    if (tap->action) tap->action();
  }
}

// Repeats the finger's travel as a glide if that stays within the bounds, and otherwise springs to
// the bound. Released at offset -300 after 100 downwards, the content glides to -200 plus the gap;
// at -50 it would pass the top, so it springs to 0.
void DragScroll::settle() {
  if (!params_.object) return;
  // release() has already hidden the spinner when hideSpinnerOnRelease is set.
  if (params_.refreshes && !params_.hideSpinnerOnRelease) app.overlays.ReloadHide();

  const float y = offset();
  const float pointerY = app.stage.pointerY();
  const float s = std::abs(pointerY - app.tmpMouseY);
  const float g = gap();
  const float e = endBound();

  if (contentHeight() < viewport()) {
    animateTo(0, kSpringFrames, ui::Ease::BackOut);
  } else if (pointerY > app.tmpMouseY) {
    if (y + s <= 0) {
      animateTo(y + s + g, kGlideFrames, ui::Ease::QuintOut);
    } else {
      animateTo(0, kSpringFrames, ui::Ease::BackOut);
    }
  } else if (pointerY < app.tmpMouseY) {
    if (y - s >= e) {
      animateTo(y - s - g, kGlideFrames, ui::Ease::QuintOut);
    } else {
      animateTo(e - g, kSpringFrames, ui::Ease::BackOut);
    }
  } else if (y > 0) {
    // No travel (a settle from a resize or a reply after a tap): no gesture to repeat, only
    // the bounds to keep.
    animateTo(0, kSpringFrames, ui::Ease::BackOut);
  } else if (y < e) {
    animateTo(e - g, kSpringFrames, ui::Ease::BackOut);
  } else {
    animateTo(y, kGlideFrames, ui::Ease::QuintOut);
  }
}

// Needs an object: settle() checks for one, and in release() a missing one reads as offset 0,
// which is not past the refresh pull. onSettle gets the same target, frames and easing, so other
// parts can move in step.
void DragScroll::animateTo(float off, int frames, ui::Ease ease) {
  ui::Props props;
  props.y = restY() + off / unit();
  app.tween.to(*params_.object, frames, props, ease);
  if (params_.onSettle) params_.onSettle(off, frames, ease);
}

// Drops every pointer held to the node. Once the object itself is gone, press() and settle()
// return at once and offset() reads 0.
void DragScroll::nodeDestroyed(ui::Node& node) {
  std::erase_if(taps_, [&](const Tap& t) { return t.node == &node; });
  if (pressed_ == &node) pressed_ = nullptr;
  if (params_.object == &node) {
    params_.object = nullptr;
    dragging_ = false;
    detach();
  }
}

}  // namespace kelo
