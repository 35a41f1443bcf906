// classlistbox: the day list: the chosen day's header dates, the calendar button and one
// row per student with the day's status badge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "classroom/classroom_art.h"
#include "classroom/classroom_services.h"
#include "platform/display/node.h"

namespace kelo {

class Classroom;
class crlistbox;

class classlistbox : public ui::Node {
 public:
  classlistbox(const ClassroomServices& services, Classroom& screen);
  std::string_view className() const override { return "classlistbox"; }

  // Rebuilds the header and the rows of a student list for the chosen day (CRinval, set to
  // today when empty), then the badges.
  void INI(const std::string& studentList);
  // Every row's badge from its first day record of the chosen day.
  void DisplaySta();

  // The list's height: header, rows and the end cap.
  float listHeight() const;
  float rowPitch() const { return pitch_; }
  float headerHeight() const { return header_; }
  const std::vector<crlistbox*>& rows() const { return rows_; }

  ui::Node& darea;
  ui::Node& t1;  // English date
  ui::Node& t2;  // Thai date
  ui::Node& calbtn;
  ui::Node& bg;
  ui::Node& bglast;
  ui::Node& boxplace;
  ui::Node& empty;  // shown when the list has no student

  static constexpr float kWidth = 1000;

 private:
  ClassroomServices services;
  Classroom& screen_;
  classroom_art::Type type_;
  float pitch_ = 149;
  float header_ = 123;
  std::vector<crlistbox*> rows_;
};

}  // namespace kelo
