// Tilt parallax: the rotation sensor's readings (the operation "gylo"), turned to the screen's
// orientation, and a picture under a scrolled panel that leans and shifts with them.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/display/ease.h"
#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

struct AppState;
class Operations;

// Keeps GYLO_pitch and GYLO_roll and hands each reading to the tilting picture of the current
// screen (nowM). Each screen with such a picture subscribes under its screen code.
class TiltFeed {
 public:
  TiltFeed(const AppState& state, Operations& ops);

  // A reading "pitch|roll" in degrees as the sensor gives it. In the two landscape
  // orientations the sensor's pitch is the screen's roll and its roll the screen's pitch.
  void gylo(const std::string& reading);
  void subscribe(int screenCode, std::function<void()> onReading);
  void unsubscribe(int screenCode);

  // The last reading, mapped to the screen and limited to |pitch| <= 120, |roll| <= 50.
  double GYLO_pitch = 0;
  double GYLO_roll = 0;

 private:
  const AppState& state;
  std::map<int, std::function<void()>> subscribers_;
};

// One tilting picture (the profile's background, the classroom's header picture). Offsets
// are the panel's distance from its rest line in the picture's parent units.
class TiltParallax {
 public:
  struct Aim {
    float rotationX = 0;
    float rotationY = 0;
    float x = 0;
    float y = 0;
  };
  // `offset` gives the panel's offset now; the picture follows readings while `ready` is 1
  // and `screenCode` is the current screen.
  TiltParallax(TiltFeed& feed, ui::Tweener& tween, int screenCode, ui::Node& picture, std::function<float()> offset);
  ~TiltParallax();
  TiltParallax(const TiltParallax&) = delete;
  TiltParallax& operator=(const TiltParallax&) = delete;

  // The aim while following the tilt, and the flatter aim of a settle.
  static Aim followAim(double pitch, double roll, float offset);
  static Aim settleAim(double pitch, double roll, float offset);

  // At once (while dragging).
  void follow(float offset);
  // Over 30 frames, quintic ease-out (a sensor reading).
  void glide(float offset);
  // Towards a settle target over the settle's own frames and ease; then `ready` is 1 again.
  void settle(float offset, int frames, ui::Ease ease);
  // The screen arrives: from 691 units above the aim down to it over 60 frames.
  void enter(float offset);

  // PFGYLOReady / CRGYLOReady: 1 while the picture may follow the sensor.
  int ready = 0;

 private:
  void apply(const Aim& aim, int frames, ui::Ease ease, std::function<void()> done = {});

  TiltFeed& feed;
  ui::Tweener& tween;
  int code_;
  ui::Node& picture_;
  std::function<float()> offset_;
};

}  // namespace kelo
