// LoadAnim: the busy spinner, twelve spokes that turn in 30-degree steps every 70 ms.
#pragma once

#include "platform/display/node.h"
#include "platform/timers.h"

namespace kelo {

class LoadAnim : public ui::Node {
 public:
  static constexpr int kSpokes = 12;
  static constexpr int kTurnMs = 70;

  // At rest the first `count` spokes show at 0.6 opacity and the others are invisible.
  LoadAnim(platform::Timers& timers, ui::Color color = ui::Color::rgb(0xFFFFFF), int count = kSpokes);
  ~LoadAnim() override;

  std::string_view className() const override { return "LoadAnim"; }

  // Spoke i at opacity i/12, turning by 30 degrees every 70 ms.
  void startAnim();
  // Removes the drawing and stops turning.
  void stopAnim();

  bool turning() const { return timer_ != 0; }
  int startAngle() const { return startAngle_; }
  // Opacity of spoke i as drawn now (0 when nothing is drawn).
  float spokeAlpha(int i) const;

 private:
  void drawAtRest();
  void drawTurning();
  void addSpoke(float angleDeg, float opacity);

  platform::Timers& timers_;
  ui::Color color_;
  int count_;
  int startAngle_ = 0;
  platform::TimerId timer_ = 0;
};

}  // namespace kelo
