// RowStrip: the drag, tap and settle of a row holder.
#include "habits/row_strip.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/tween_props.h"

namespace kelo {

RowStrip::RowStrip(const AppState& appState, ui::Stage& appStage, ui::Tweener& tweener, ui::Node& holder, Params params)
    : state(appState), stage(appStage), tween(tweener), holder_(holder), p_(params) {}

RowStrip::~RowStrip() = default;

float RowStrip::position() const { return p_.horizontal ? holder_.x : holder_.y; }

// Only the rows that don't fit in view add to the scroll: 8 rows with 5 in view and a pitch of 100
// put the far end at rest - 300. When the rows fit, max() gives 0 and both ends are the rest
// position.
float RowStrip::farEnd() const { return p_.rest - p_.pitch * static_cast<float>(std::max(count - p_.inView, 0)); }

void RowStrip::press(const ui::PointerEvent& event, int index, ui::Node* element) {
  // A glide still running would pull the holder away from the finger.
  tween.kill(holder_);
  index_ = index;
  element_ = element;
  grab_ = {event.stageX, event.stageY};
  const float lo = farEnd() - p_.pull;
  const float hi = p_.rest + p_.pull;
  if (p_.horizontal) {
    holder_.y = p_.across;
    stage.startDrag(holder_, {lo, p_.across, hi - lo, 0});
  } else {
    holder_.x = p_.across;
    stage.startDrag(holder_, {p_.across, lo, 0, hi - lo});
  }
  stage.addReleaseListener(&holder_, [this](ui::PointerEvent&) { release(); });
}

void RowStrip::release() {
  stage.removeReleaseListener(&holder_);
  stage.stopDrag();
  // Travel is measured in the parent's coordinates, where the holder's x and y live, while the tap
  // limit below compares the stage distance over both axes.
  const ui::Node* parent = holder_.parent();
  const ui::Point from = parent ? parent->toLocal(grab_) : grab_;
  const ui::Point now =
      parent ? parent->toLocal({stage.pointerX(), stage.pointerY()}) : ui::Point{stage.pointerX(), stage.pointerY()};
  travel_ = p_.horizontal ? now.x - from.x : now.y - from.y;
  const float dx = stage.pointerX() - grab_.x, dy = stage.pointerY() - grab_.y;
  if (std::hypot(dx, dy) > state.CLICKLIMIT) {
    settle();
  } else if (index_ >= 0 && onTap) {
    tween.kill(holder_);
    onTap(index_, element_);
  }
  index_ = -1;
  element_ = nullptr;
  if (onRelease) onRelease();
}

void RowStrip::glide(float to, bool spring) {
  tween.kill(holder_);
  To props = p_.horizontal ? To().x(to) : To().y(to);
  tween.to(holder_, 30, props, spring ? ui::Ease::BackOut : ui::Ease::QuintOut);
}

void RowStrip::reset() {
  tween.kill(holder_);
  holder_.x = p_.horizontal ? p_.rest : p_.across;
  holder_.y = p_.horizontal ? p_.across : p_.rest;
}

void RowStrip::showEnd() { glide(count <= p_.inView ? p_.rest : farEnd(), true); }

// The holder carries on by the distance it was just dragged; a horizontal strip then rounds to a
// whole row in the swipe's direction. With rest 0 and pitch 100, a drag of -130 that leaves it at
// -130 aims at -260, and floor(-2.6) = -3 sends it to -300. A target past either end springs to
// that end instead.
void RowStrip::settle() {
  const float at = position();
  const float end = farEnd();
  if (count <= p_.inView) return glide(p_.rest, true);
  if (p_.horizontal) {
    // Comes to rest on the row the swipe reached.
    const float k =
        travel_ > 0 ? std::ceil((at + travel_ - p_.rest) / p_.pitch) : std::floor((at + travel_ - p_.rest) / p_.pitch);
    const float to = p_.rest + p_.pitch * k;
    if (to > p_.rest) return glide(p_.rest, true);
    if (to < end) return glide(end, true);
    return glide(to, false);
  }
  const float to = at + travel_;
  if (to > p_.rest) return glide(p_.rest, true);
  if (to < end) return glide(end, true);
  glide(to, false);
}

}  // namespace kelo
