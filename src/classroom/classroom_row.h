// crlistbox: one student row of the day list: photo with status badge, texts, row body and
// the action buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "classroom/classroom_art.h"
#include "classroom/classroom_row_actions.h"
#include "classroom/classroom_services.h"
#include "platform/display/node.h"

namespace kelo {

class crlistbox : public ui::Node {
 public:
  // A row `height` tall across `width`, centred on x = 0.
  crlistbox(const ClassroomServices& services, float width, float height, const classroom_art::Type& type);
  std::string_view className() const override { return "crlistbox"; }

  // The student photo of `id` (image cache, indicator style).
  void PFLoad(const std::string& id);
  // The badge of status `code` (0 to 6), or no mark for any other code.
  void showStatus(int code);
  // The status whose mark shows; -1 for none.
  int shownStatus() const;

  ui::Node& cdarea;
  ui::Node& pf;
  ui::Node& imgplace;
  ui::Node& loadshow;
  ui::Node& sta;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;
  ui::Node& t4;
  ui::Node& t5;
  ClassroomRowActions& addon;
  std::string t;                    // the student's day records
  std::vector<std::string> record;  // the student record

 private:
  ClassroomServices services;
};

}  // namespace kelo
