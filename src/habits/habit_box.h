// habitbox: one habit record row of a record column: its picture, date text and record text,
// and the delete action a teacher opens on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/display/node.h"

namespace platform {
class Timers;
}
namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

class Images;
class Layout;
class RowDeleteAction;

class habitbox : public ui::Node {
  ui::Tweener& tween;
  const Layout& layout;
  ui::Stage& stage_;
  Images& images;
  platform::Timers& timers;

 public:
  habitbox(ui::Tweener& tween, const Layout& layout, ui::Stage& stage, Images& images, platform::Timers& timers);
  std::string_view className() const override { return "habitbox"; }

  // The row's card; rows stand kPitch apart in their column.
  static constexpr float kWidth = 460;
  static constexpr float kHeight = 150;
  static constexpr float kPitch = 160;
  static constexpr float kDateH = 56;           // the date line
  static constexpr float kIconTextX = 108;      // the text beside the icon
  static constexpr float kPhotoTextX = 124;     // both lines beside the photo
  static constexpr float kLineSpacing = 1.45f;  // a line's height over its text size (Thai marks included)
  static constexpr float kWrapSlack = 0.85f;    // of two lines' width, what wrapped words fill

  ui::Node& darea;
  RowDeleteAction& addon;
  ui::Node& dt;  // holds the date text `t`
  ui::Node& imgplace;
  ui::Node& pf;  // the student's photo `imgplace` with its busy sign `loadshow`
  ui::Node& t;

  std::string tran;
  long long habitid = 0;

  // Fills the row from a record's fields: the teacher view shows the student's photo and the
  // date alone, the student view the category icon and the date with the time.
  void showRecord(const std::vector<std::string>& fields, bool teacherView);
  // The category icon (image cache, habit icon kind), 80 x 80.
  void ShowIcon(const std::string& category);
  // The student's photo with its busy sign, 110 x 155.
  void PFLoad(const std::string& studentId);

 private:
  void drawArtwork();
  // Whether the card holds the date line and two lines of body text: on a tablet, not within
  // a phone's 160-unit row pitch, where the record text keeps one smaller line.
  bool bodyFits() const;
  // The photo holder is drawn the first time a photo is shown (teacher view rows only).
  void drawPhotoHolder();
};

}  // namespace kelo
