// CheckStatusPopup: the check-in status popup (content 1 of the popup holder): one student's
// status for the chosen day, set or cleared with mode 7001.
#pragma once

#include <string>
#include <string_view>

#include "classroom/classroom_art.h"
#include "classroom/classroom_services.h"
#include "shell/overlays.h"

namespace kelo {

class Classroom;
class Link;
class Overlays;
class crlistbox;

class CheckStatusPopup : public PopContent {
 public:
  CheckStatusPopup(const ClassroomServices& services, Link& link, Overlays& overlays, Classroom& screen);
  std::string_view className() const override { return "CheckStatusPopup"; }

  // Opens for a row's student on day `day` (YYYY-MM-DD), its record's status chosen.
  void openFor(const crlistbox& row, const std::string& day);

  void ini() override;
  void ClearBtn() override;
  void PFLoad(const std::string& id);
  // Mode 7001: val = idse|dse|status (-1 clears); a send that gets no reply says it was not saved.
  void Senddata(int status);
  void Senddatacomplete();
  // The chosen status: the lowest code whose mark is hidden; -1 when none.
  int chosen() const;

  std::string idse;
  std::string dse;
  ui::Node* cobj = nullptr;
  ui::Node* bobj = nullptr;

  ui::Node& darea;
  ui::Node& pf;
  ui::Node& imgplace;
  ui::Node& loadshow;
  ui::Node& nameshow;
  ui::Node& idshow;
  ui::Node& timeshow;
  ui::Node& ls;

  ui::Node& b(int code) const { return *b_[code]; }
  ui::Node& l(int code) const { return *l_[code]; }
  ui::Node& c(int n) const { return *c_[n]; }

 private:
  void build();
  void statusDown(int code);
  void statusUp(int code);
  void commandDown(int n);
  void commandUp(int n);

  ClassroomServices services;
  Link& link;
  Overlays& overlays;
  Classroom& screen_;
  ui::Node* b_[classroom_art::kStatusCount] = {};
  ui::Node* l_[classroom_art::kStatusCount] = {};
  ui::Node* c_[3] = {};
  int recorded_ = -1;   // the day record's status when opened; -1 without one
  float builtFor_ = 0;  // the type scale of the last build
};

}  // namespace kelo
