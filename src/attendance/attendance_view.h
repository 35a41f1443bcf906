// AttendanceView: the attendance screen's body: card selector, photo and figures of today,
// the arrival graph, the term strip and the category boxes; and `timelist`, a selector row.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "attendance/attendance_art.h"
#include "attendance/attendance_figures.h"
#include "platform/display/node.h"

namespace ui {
class Tweener;
}

namespace kelo {

struct AppState;
class Attendance;
class AttendanceGraph;
class Images;
class Overlays;
class timeheader;

// A row of the card selector: photo, name, id, amount and the highlight `l`.
class timelist : public ui::Node {
 public:
  explicit timelist(const attendance_art::Sizes& sizes);
  std::string_view className() const override { return "timelist"; }

  ui::Node& pf;  // the photo box holds `imgplace`
  ui::Node& nametxt;
  ui::Node& idtxt;
  ui::Node& amtxt;
  ui::Node& l;
  int index = 0;
};

class AttendanceView : public ui::Node {
 public:
  static constexpr float kHalfWidth = 540;
  static constexpr float kDotPitch = 27;

  AttendanceView(const AppState& state, ui::Stage& stage, ui::Tweener& tween, Overlays& overlays, Images& images,
                 Attendance& screen, const attendance_art::Sizes& sizes);
  ~AttendanceView() override;
  std::string_view className() const override { return "AttendanceView"; }

  const attendance_art::Sizes sizes;

  ui::Node& darea;
  ui::Node& headbtn;  // face 1 at rest, face 2 pressed
  ui::Node& liststa;  // face 1 closed, face 2 open
  ui::Node& timelistplace;
  ui::Node& pf;
  ui::Node& nametxt;
  ui::Node& idtxt;
  ui::Node& amtxt;
  ui::Node& updatetxt;
  ui::Node& late;  // face 1 English, face 2 Thai
  ui::Node& tmain;
  ui::Node& t0;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;
  ui::Node& t4;
  ui::Node& t5;
  ui::Node& t6;
  AttendanceGraph& graph;
  ui::Node& termstrip;  // the term strip of termbar pages
  ui::Node& dotplace;
  ui::Node& boxplace;
  ui::Node& lastbg;
  ui::Node& rbtn;
  ui::Node& emptyterm;  // "no records" under the strip
  ui::Node& nocard;     // the empty state: no linked card
  ui::Node& linkbtn;    // and its one action, a scan to link a card

  // The selected entry's term blocks and graph data, the whole term text and graph list.
  std::vector<std::string> VAL;
  std::string VAL2;
  std::string valOri;
  std::vector<std::string> val2Ori;
  std::string gbest, gyou, grank;
  int tmpon = -1;
  int itemse = -1;
  float tmpMouseX = 0;
  // The shown term's records by category, newest first.
  std::map<int, std::vector<attendance::TimeRecord>> TIMELIST;

  // Type 1: new data (`val` the term text, `val2` the graph list); type 2: another entry.
  void INI(int type, const std::string& val, const std::vector<std::string>& val2);
  // Fills the category boxes of term `timeon`.
  void Showtimeon();
  void TIMEPF(const std::vector<std::string>& fields);
  void CloseAllLight();
  // Shows the empty state instead of the screen's parts.
  void showNoCard();

  // The term strip: press on page `page`, release, snap.
  void TIMEdown(ui::PointerEvent& event, int page);
  void TIMEup();
  void TIMEresize();

  // A category box's tap: opens or closes it and moves the boxes after it.
  void toggleBox(timeheader& box);
  std::vector<timeheader*> boxes() const;
  float boxesHeight() const;  // with the open boxes' inner heights
  float contentHeight() const;
  int termCount() const { return static_cast<int>(VAL.size()); }

  // Places of the layout, in the view's units.
  float listTop() const { return listTop_; }
  float boxesTop() const { return boxplace.y; }

  void setLanguage(int lang);
  // A text from the server at `size`, fitted to its node's box.
  void fit(ui::Node& node, const std::string& text, float size);

 private:
  void showParts(bool shown);
  void placeBoxes(timeheader* moving, int frames);
  void showDots();

  const AppState& state_;
  Attendance& screen;
  ui::Stage& stage_;
  ui::Tweener& tween_;
  Overlays& overlays_;
  Images& images_;
  float listTop_ = 0;
  float footHeight_ = 0;
};

}  // namespace kelo
