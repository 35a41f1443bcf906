// ProfilePanel: the profile screen's panel: background picture under its clip, the profile
// picture, the account texts and counts, the background-picture and account-removal buttons.
#pragma once

#include <string_view>

#include "platform/display/node.h"

namespace platform {
class Timers;
}

namespace kelo {

struct AppState;

class ProfilePanel : public ui::Node {
 public:
  ProfilePanel(AppState& state, platform::Timers& timers);
  std::string_view className() const override { return "ProfilePanel"; }

  // Sizes of one build: the type scale and press area of this device, in panel units.
  struct Type {
    float title = 54;
    float body = 38;
    float small = 30;
    float target = 132;
  };
  // Lays the panel out for the stage's width with `type`, in the app's language.
  void layout(const Type& type);
  // Pressed states off: the picture's cover 0, the background-picture button 0.8, the
  // removal button's highlight 0.
  void CloseAllLight();
  // The bottom of the content in panel units (the drag's content height).
  float contentBottom() const;

  static constexpr float kHeaderH = 560;
  static constexpr float kCardTop = 500;
  static constexpr float kHalfWidth = 520;

  ui::Node& darea;
  ui::Node& header;  // clips the background picture
  ui::Node& pb;
  ui::Node& pbImgplace;
  ui::Node& pbImgplacetmp;
  ui::Node& loadshow;  // the background picture's spinner
  ui::Node& card;
  ui::Node& ring;
  ui::Node& pf;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;
  ui::Node& t4;
  ui::Node& f1;
  ui::Node& f2;
  ui::Node& ftxt;
  ui::Node& pbbtn;
  ui::Node& btn;

 private:
  AppState& state;
  platform::Timers& timers;
  float bottom_ = 1400;
};

}  // namespace kelo
