// Tilt parallax: orientation mapping of the sensor's readings and the aim of a tilting picture.
#include "shell/tilt_parallax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/operations.h"
#include "wire/number_text.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Turns sensor readings into the lean and shift of a picture. TiltFeed maps a reading to the
// screen's orientation, clamps and stores it, then calls the subscriber of the current screen.
// TiltParallax is such a subscriber for its whole lifetime and computes its aims from the stored
// values, so it can also place the picture between readings.
constexpr double kMaxPitch = 120;
constexpr double kMaxRoll = 50;
constexpr float kEnterRise = 691;

// Blank or unreadable text counts as 0, a level reading.
double number(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const std::optional<wire::NumberRead> read = wire::readNumber(std::string_view(text).substr(first));
  return read ? read->value : 0;
}

// Orientation codes of Layout (ORI): 2 and 3 are the two landscape ones.
bool landscape(int orientation) { return orientation == 2 || orientation == 3; }

}  // namespace

TiltFeed::TiltFeed(const AppState& appState, Operations& ops) : state(appState) {
  ops.add("gylo", [this](const std::string& reading) { gylo(reading); });
}

void TiltFeed::gylo(const std::string& reading) {
  const std::vector<std::string> f = wire::split(reading, wire::kField);
  const double pitch = number(f[0]);
  const double roll = f.size() > 1 ? number(f[1]) : 0;
  const bool turned = landscape(state.ORI);
  // The limits apply after the swap, to the screen's axes: "40|70" gives pitch 40 and roll 50 in
  // portrait, but pitch 70 and roll 40 in landscape. Both are stored before the subscriber runs,
  // because it reads them back from here.
  GYLO_roll = std::clamp(turned ? pitch : roll, -kMaxRoll, kMaxRoll);
  GYLO_pitch = std::clamp(turned ? roll : pitch, -kMaxPitch, kMaxPitch);
  const auto it = subscribers_.find(state.nowM);
  if (it != subscribers_.end() && it->second) it->second();
}

void TiltFeed::subscribe(int screenCode, std::function<void()> onReading) {
  // One callback per code: a second subscription replaces the first.
  subscribers_[screenCode] = std::move(onReading);
}

void TiltFeed::unsubscribe(int screenCode) { subscribers_.erase(screenCode); }

TiltParallax::TiltParallax(TiltFeed& tiltFeed, ui::Tweener& tweener, int screenCode, ui::Node& picture,
                           std::function<float()> offset)
    : feed(tiltFeed), tween(tweener), code_(screenCode), picture_(picture), offset_(std::move(offset)) {
  // The callback captures this object, so the destructor must unsubscribe it, and the feed has to
  // outlive the picture's tilt.
  feed.subscribe(code_, [this] {
    if (ready == 1) glide(offset_ ? offset_() : 0);
  });
}

TiltParallax::~TiltParallax() { feed.unsubscribe(code_); }

TiltParallax::Aim TiltParallax::followAim(double pitch, double roll, float offset) {
  // Whole degrees keep jitter within one degree from moving the aim. Pitch 60.7, roll 25 and
  // offset 0 give rotationX 16.7, rotationY -12.5, x -150 and y 91.7.
  const double p = std::floor(std::clamp(pitch, -kMaxPitch, kMaxPitch));
  const double r = std::floor(std::clamp(roll, -kMaxRoll, kMaxRoll));
  Aim a;
  a.rotationX = static_cast<float>(p / 180 / 3 * 150);
  a.rotationY = static_cast<float>(r / 50 * -25);
  a.x = static_cast<float>(r / 50 * -300);
  a.y = static_cast<float>(150 + (p - 25) / 180 * -300) - offset;
  return a;
}

TiltParallax::Aim TiltParallax::settleAim(double pitch, double roll, float offset) {
  // Only y is kept from followAim. At roll 50 x is -200 instead of -300, while at pitch 60
  // rotationX is 22.2 instead of 16.7.
  Aim a = followAim(pitch, roll, offset);
  const double p = std::floor(std::clamp(pitch, -kMaxPitch, kMaxPitch));
  const double r = std::floor(std::clamp(roll, -kMaxRoll, kMaxRoll));
  a.rotationX = static_cast<float>(p / 180 / 3 * 200);
  a.rotationY = static_cast<float>(r / 50 * -20);
  a.x = static_cast<float>(r / 50 * -200);
  return a;
}

void TiltParallax::apply(const Aim& aim, int frames, ui::Ease ease, std::function<void()> done) {
  ui::Props to;
  to.rotationX = aim.rotationX;
  to.rotationY = aim.rotationY;
  to.x = aim.x;
  to.y = aim.y;
  tween.to(picture_, frames, to, ease, 0, std::move(done));
}

void TiltParallax::follow(float offset) {
  // A tween still running would overwrite the values set directly below.
  tween.kill(picture_);
  const Aim a = followAim(feed.GYLO_pitch, feed.GYLO_roll, offset);
  picture_.rotationX = a.rotationX;
  picture_.rotationY = a.rotationY;
  picture_.x = a.x;
  picture_.y = a.y;
}

void TiltParallax::glide(float offset) {
  apply(followAim(feed.GYLO_pitch, feed.GYLO_roll, offset), 30, ui::Ease::QuintOut);
}

void TiltParallax::settle(float offset, int frames, ui::Ease ease) {
  // Cleared before the tween starts, so that a reading cannot start a glide against the settle;
  // the tween's end sets it again.
  ready = 0;
  apply(settleAim(feed.GYLO_pitch, feed.GYLO_roll, offset), frames, ease, [this] { ready = 1; });
}

void TiltParallax::enter(float offset) {
  const Aim a = settleAim(feed.GYLO_pitch, feed.GYLO_roll, offset);
  tween.kill(picture_);
  // Only y jumps; x and the rotations move from where they stand. Level with offset 0, y runs from
  // -499.3 to 191.7.
  picture_.y = a.y - kEnterRise;
  apply(a, 60, ui::Ease::QuintOut);
}

}  // namespace kelo
