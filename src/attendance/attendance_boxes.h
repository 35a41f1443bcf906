// timeheader: a collapsible category box of the attendance screen with its TimeListTxt lines.
#pragma once

#include <string_view>
#include <vector>

#include "attendance/attendance_art.h"
#include "attendance/attendance_figures.h"
#include "platform/display/node.h"

namespace kelo {

// One line of a box: date, time and the added time, with the separator `bg2` above it.
class TimeListTxt : public ui::Node {
 public:
  TimeListTxt(const attendance_art::Sizes& sizes, float width);
  std::string_view className() const override { return "TimeListTxt"; }

  ui::Node& bg2;
  ui::Node& tdate;
  ui::Node& ttime;
  ui::Node& ttimeadd;  // its text is in the child `txt`
};

class timeheader : public ui::Node {
 public:
  // The box spans x from -kHalfWidth to kHalfWidth; its origin is the top of its head.
  static constexpr float kHalfWidth = 540;

  explicit timeheader(const attendance_art::Sizes& sizes);
  std::string_view className() const override { return "timeheader"; }

  ui::Node& darealist;  // tap area of the head
  ui::Node& btn;        // face 1 closed, face 2 open
  ui::Node& l;          // tap highlight: face 1 at rest, face 2 pressed
  ui::Node& t1;         // count
  ui::Node& t2;         // share, in its child `txt`
  ui::Node& maskbox;    // holds the inner box; shown while open
  ui::Node& boxplace;   // inner box
  ui::Node& bg;         // inner background
  ui::Node& bg1;        // the lines
  ui::Node& bg2;        // foot

  int category = 0;
  int ic = 0;  // line count
  bool open = false;

  // Fills the box for `category` in language `lang` (0 English, 1 Thai), closed.
  void fill(int category, const std::vector<attendance::BoxLine>& lines, int count, const std::string& share, int lang);
  // The inner box's height when open.
  float openHeight() const;
  float headHeight() const { return head_; }

  void pressLight();
  void restLight();

 private:
  const attendance_art::Sizes sizes_;
  float head_;
};

}  // namespace kelo
