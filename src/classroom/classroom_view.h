// ClassroomView: the classroom panel: header picture with its button and spinner, texts,
// the two staff rows and the day list under its clipping box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "classroom/classroom_services.h"
#include "platform/display/node.h"

namespace kelo {

class Classroom;
class classlistbox;

// A staff member of the classroom: photo and two texts.
class StaffRow : public ui::Node {
 public:
  StaffRow(const ClassroomServices& services, std::string name);
  std::string_view className() const override { return "StaffRow"; }
  // The staff photo of a bare staff number (image cache, indicator style).
  void PFLoad(const std::string& id);
  // Lays the row out `height` tall across `width`; `alternative` gives the second look.
  void place(float width, float height, float bodySize, float smallSize, bool alternative);

  ui::Node& back;
  ui::Node& pf;
  ui::Node& imgplace;
  ui::Node& loadshow;
  ui::Node& t1;
  ui::Node& t2;

 private:
  ClassroomServices services;
};

class ClassroomView : public ui::Node {
 public:
  ClassroomView(const ClassroomServices& services, Classroom& screen);
  std::string_view className() const override { return "ClassroomView"; }

  // Rebuilds the panel for classroom CRmode of `list` with the student lists `val`.
  void INI(const std::vector<std::string>& list, const std::vector<std::string>& val);
  // Pressed states off: the picture's button and the calendar button at 0.8.
  void CloseAllLight();
  // The day list of the current build, or null.
  classlistbox* dayList() const;
  // The bottom of the content in panel units (the drag's content height).
  float contentBottom() const;
  // Places the header, texts, staff rows and the day list's holder for the stage's width.
  void layout();

  static constexpr float kHeaderH = 560;
  static constexpr float kCardTop = 500;
  static constexpr float kHalfWidth = 520;

  ui::Node& darea;
  ui::Node& header;  // clips the header picture
  ui::Node& pb;
  ui::Node& imgplace;
  ui::Node& imgplacetmp;
  ui::Node& loadshow;
  ui::Node& pbbtn;
  ui::Node& card;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;
  ui::Node& swbtn;  // switches classrooms when the teacher has more than one
  StaffRow& mt1;
  StaffRow& mt2;
  ui::Node& listplace;
  ui::Node& maskbox;  // the clipping box's size, applied as the day list holder's mask
  ui::Node& empty;    // no classroom to show

  std::vector<std::string> VAL;
  int tmpse = -1;

 private:
  ClassroomServices services;
  Classroom& screen_;
};

}  // namespace kelo
