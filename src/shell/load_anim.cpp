// LoadAnim: the busy spinner.
#include "shell/load_anim.h"

#include <cmath>

#include "platform/display/stage.h"

namespace kelo {
namespace {

// One spoke, pointing up from the centre, before it is turned.
constexpr ui::Point kSpoke[4] = {{-1, -12}, {2, -12}, {1, -5}, {0, -5}};

}  // namespace

LoadAnim::LoadAnim(platform::Timers& timers, ui::Color color, int count)
    : ui::Node("loadanim"), timers_(timers), color_(color), count_(count) {
  touchable = false;
  drawAtRest();
}

LoadAnim::~LoadAnim() {
  // The repeating callback captures this node, so the timer must not outlive it; 0 means no timer
  // is held.
  if (timer_ != 0) timers_.cancel(timer_);
}

void LoadAnim::addSpoke(float angleDeg, float opacity) {
  const float r = angleDeg * 3.14159265358979f / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  std::vector<ui::Point> points;
  points.reserve(4);
  // y grows downward, so a positive angle turns the spoke clockwise: at 90 degrees the point (0,
  // -5) becomes (5, 0), to the right of the centre.
  for (const ui::Point& p : kSpoke) points.push_back({p.x * cs - p.y * sn, p.x * sn + p.y * cs});
  ui::Color c = color_;
  c.a = static_cast<std::uint8_t>(std::lround(opacity * 255.0f));
  addPolygon(std::move(points), c);
}

void LoadAnim::drawAtRest() {
  clearContent();
  for (int i = 0; i < kSpokes; ++i) addSpoke(30.0f * i, i < count_ ? 0.6f : 0.0f);
}

void LoadAnim::drawTurning() {
  clearContent();
  // Spoke 0 is invisible and spoke 11 the strongest at 11/12, so the fade trails behind the turn
  // as startAngle_ grows.
  for (int i = 0; i < kSpokes; ++i) addSpoke(static_cast<float>(startAngle_ + 30 * i), i / 12.0f);
  if (ui::Stage* s = stage()) s->markDirty();
}

void LoadAnim::startAnim() {
  // Cancelling first keeps a second start from leaving two timers turning the same spinner.
  timers_.cancel(timer_);
  drawTurning();
  timer_ = timers_.every(kTurnMs, [this] {
    startAngle_ += 30;
    if (startAngle_ >= 360) startAngle_ = 0;
    drawTurning();
  });
}

void LoadAnim::stopAnim() {
  timers_.cancel(timer_);
  timer_ = 0;
  clearContent();
  if (ui::Stage* s = stage()) s->markDirty();
}

float LoadAnim::spokeAlpha(int i) const {
  // Relies on addSpoke having drawn the spokes in order, so that content[i] is spoke i.
  if (i < 0 || i >= static_cast<int>(content.size())) return 0;
  return std::get<ui::Shape>(content[i]).fill.a / 255.0f;
}

}  // namespace kelo
