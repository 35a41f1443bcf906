// ui::Tweener: property animations counted in display frames.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/display/ease.h"
#include "platform/display/node.h"

namespace ui {

// Target values of a tween; unset properties are left alone. Written with designated
// initializers: {.x = 10.0f, .alpha = 1.0f} (the member initializers keep -Wextra quiet).
struct Props {
  std::optional<float> x{}, y{}, alpha{}, scaleX{}, scaleY{}, width{}, height{}, rotation{}, rotationX{}, rotationY{};
};

class Tweener : public NodeObserver {
 public:
  // Animates `node` to `props` over `frames` frames after `delay` frames. Start values are
  // read on the first animated frame; after frame `frames` the node holds the end values
  // exactly (and not before) and `onComplete` runs once. A tween started on a property replaces the running
  // one on that property (a tween left with no property is dropped without completing).
  // Width and height are reached by scaling. Zero frames apply at once.
  void to(Node& node, int frames, Props props, Ease ease = Ease::QuintOut, int delay = 0,
          std::function<void()> onComplete = {});
  // Runs `fn` after `frames` frames, tied to `node`: killing the node's tweens cancels it.
  void delayedCall(Node& node, int frames, std::function<void()> fn);
  // Stops every tween of `node` where it stands, without completing.
  void kill(Node& node);
  bool isTweening(const Node& node) const;
  // Tweens and delayed calls still to run, including those started during this step.
  std::size_t running() const;

  // Advances every tween by one frame. Returns whether any tween ran.
  bool step();

  void nodeDestroyed(Node& node) override { kill(node); }

 private:
  enum class Prop { X, Y, Alpha, ScaleX, ScaleY, Rotation, RotationX, RotationY };
  struct Track {
    Prop prop;
    float end = 0;
    float start = 0;
    bool fromSize = false;  // end is a width or height, turned into a scale at start
  };
  struct Tween {
    Node* node = nullptr;
    int frames = 0;
    int delay = 0;
    int elapsed = 0;
    bool started = false;
    bool dead = false;
    Ease ease = Ease::QuintOut;
    std::vector<Track> tracks;
    std::function<void()> onComplete;
  };

  // Runs `fn` on the property `prop` of `node`.
  template <typename Fn>
  static void with(Node& node, Prop prop, Fn&& fn);
  static float get(Node& node, Prop prop);
  static void set(Node& node, Prop prop, float value);
  static void begin(Tween& tween);
  // Marks a tween dead and lets go of its node; the entry is erased later.
  void release(Tween& tween);
  void add(Tween tween);
  void dropOverlaps(Node& node, const std::vector<Track>& tracks);

  std::vector<Tween> tweens_;
  std::vector<Tween> added_;  // tweens created while stepping
  std::size_t live_ = 0;      // tweens not dead, in both lists
  bool stepping_ = false;
};

}  // namespace ui
