// ui::Tweener: frame-counted property animation.
#include "platform/display/tweener.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Animates float properties of nodes by counting frames. A request becomes a Tween holding one
// track per property; each step uses up its delay, reads the start values once, writes eased
// values, and on the last frame writes the ends, releases the tween and runs its completion. While
// a step runs, the main list must not move or shrink, so new tweens wait in a second list and
// stopped ones are only marked dead. The node's tweenCount_ and live_ count the tweens not yet
// dead, so whatever add counts, release must uncount once.
template <typename Fn>
void Tweener::with(Node& node, Prop prop, Fn&& fn) {
  switch (prop) {
    case Prop::X:
      return fn(node.x);
    case Prop::Y:
      return fn(node.y);
    case Prop::Alpha:
      return fn(node.alpha);
    case Prop::ScaleX:
      return fn(node.scaleX);
    case Prop::ScaleY:
      return fn(node.scaleY);
    case Prop::Rotation:
      return fn(node.rotation);
    case Prop::RotationX:
      return fn(node.rotationX);
    case Prop::RotationY:
      return fn(node.rotationY);
  }
}

float Tweener::get(Node& node, Prop prop) {
  float value = 0;
  with(node, prop, [&](const auto& p) { value = p; });
  return value;
}

void Tweener::set(Node& node, Prop prop, float value) {
  with(node, prop, [&](auto& p) { p = value; });
}

void Tweener::begin(Tween& tween) {
  tween.started = true;
  const bool sized = std::any_of(tween.tracks.begin(), tween.tracks.end(), [](const Track& t) { return t.fromSize; });
  const Rect local = sized ? tween.node->localBounds() : Rect{};
  for (Track& track : tween.tracks) {
    if (track.fromSize) {
      const float size = track.prop == Prop::ScaleX ? local.w : local.h;
      // A size target becomes a scale: width 150 on a local width of 50 gives 3. With no size to
      // divide by, the current scale is kept.
      track.end = size > 0 ? track.end / size : get(*tween.node, track.prop);
      track.fromSize = false;
    }
    // Read here and not when the tween was made, so changes to the node during the delay are taken
    // into account.
    track.start = get(*tween.node, track.prop);
  }
}

void Tweener::release(Tween& tween) {
  // The guard lets a tween be released twice without lowering the counts twice. The entry stays in
  // its list because callers are looping over it.
  if (tween.dead) return;
  tween.dead = true;
  --tween.node->tweenCount_;
  --live_;
}

void Tweener::add(Tween tween) {
  ++tween.node->tweenCount_;
  ++live_;
  (stepping_ ? added_ : tweens_).push_back(std::move(tween));
}

void Tweener::dropOverlaps(Node& node, const std::vector<Track>& tracks) {
  if (node.tweenCount_ == 0 || tracks.empty()) return;
  auto overlaps = [&](Tween& t) {
    // Delayed calls have no tracks; without this test they would look emptied below and be
    // cancelled. A tween on x and alpha that loses x carries on with alpha and still completes.
    if (t.node != &node || t.dead || t.tracks.empty()) return;
    std::erase_if(t.tracks, [&](const Track& old) {
      return std::any_of(tracks.begin(), tracks.end(), [&](const Track& n) { return n.prop == old.prop; });
    });
    if (t.tracks.empty()) release(t);
  };
  for (Tween& t : tweens_) overlaps(t);
  for (Tween& t : added_) overlaps(t);
}

void Tweener::to(Node& node, int frames, Props props, Ease ease, int delay, std::function<void()> onComplete) {
  Tween tween;
  tween.node = &node;
  tween.frames = std::max(frames, 0);
  tween.delay = std::max(delay, 0);
  tween.ease = ease;
  tween.onComplete = std::move(onComplete);
  auto track = [&](const std::optional<float>& v, Prop p, bool fromSize = false) {
    if (v) tween.tracks.push_back({p, *v, 0, fromSize});
  };
  track(props.x, Prop::X);
  track(props.y, Prop::Y);
  track(props.alpha, Prop::Alpha);
  track(props.scaleX, Prop::ScaleX);
  track(props.scaleY, Prop::ScaleY);
  track(props.width, Prop::ScaleX, true);
  track(props.height, Prop::ScaleY, true);
  track(props.rotation, Prop::Rotation);
  track(props.rotationX, Prop::RotationX);
  track(props.rotationY, Prop::RotationY);
  dropOverlaps(node, tween.tracks);

  if (tween.frames == 0 && tween.delay == 0) {
    // An immediate change never enters the lists or the counts, but begin is still needed to turn
    // width and height into scales.
    begin(tween);
    for (const Track& t : tween.tracks) set(node, t.prop, t.end);
    if (tween.onComplete) tween.onComplete();
    return;
  }
  add(std::move(tween));
}

void Tweener::delayedCall(Node& node, int frames, std::function<void()> fn) {
  Tween tween;
  tween.node = &node;
  tween.delay = std::max(frames, 0);
  tween.onComplete = std::move(fn);
  add(std::move(tween));
}

void Tweener::kill(Node& node) {
  if (node.tweenCount_ == 0) return;
  auto stop = [&](Tween& t) {
    if (t.node == &node) release(t);
  };
  for (Tween& t : tweens_) stop(t);
  for (Tween& t : added_) stop(t);
  // Outside a step added_ is empty, so only the main list needs clearing; during one, step erases
  // the dead itself.
  if (!stepping_) std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

bool Tweener::isTweening(const Node& node) const {
  if (node.tweenCount_ == 0) return false;
  auto of = [&](const Tween& t) { return t.node == &node && !t.dead; };
  return std::any_of(tweens_.begin(), tweens_.end(), of) || std::any_of(added_.begin(), added_.end(), of);
}

std::size_t Tweener::running() const { return live_; }

bool Tweener::step() {
  if (tweens_.empty()) return false;
  stepping_ = true;
  // Completions may start or kill tweens, or destroy nodes: new tweens wait in `added_`
  // and killed ones are only marked, so the list neither moves nor shrinks meanwhile.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween& t = tweens_[i];
    if (t.dead) continue;
    if (t.delay > 0) {
      --t.delay;
      // The step that ends the delay does not animate: with delay 2 and 3 frames, steps 3 to 5
      // move the node. With 0 frames the end values are set on step 2.
      if (t.delay > 0 || t.frames > 0) continue;
      begin(t);
      for (const Track& track : t.tracks) set(*t.node, track.prop, track.end);
    } else {
      if (!t.started) begin(t);
      ++t.elapsed;
      if (t.elapsed >= t.frames) {
        for (const Track& track : t.tracks) set(*t.node, track.prop, track.end);
      } else {
        const float progress = ease(t.ease, static_cast<float>(t.elapsed) / static_cast<float>(t.frames));
        for (const Track& track : t.tracks) {
          float value = track.start + (track.end - track.start) * progress;
          // Float rounding may land on the end a frame early; the end belongs to the last frame.
          if (value == track.end && track.start != track.end) value = std::nextafter(track.end, track.start);
          set(*t.node, track.prop, value);
        }
        continue;
      }
    }
    // Released before the completion runs, so the callback no longer finds this tween counted as
    // running.
    release(t);
    if (t.onComplete) {
      auto done = std::move(t.onComplete);
      done();
    }
  }
  stepping_ = false;
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
  // Tweens started during this step get their first frame on the next one.
  for (Tween& t : added_) {
    if (!t.dead) tweens_.push_back(std::move(t));
  }
  added_.clear();
  return true;
}

}  // namespace ui
