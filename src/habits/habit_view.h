// HabitView: the habit screen's body: the card selector, the header, the semester strip with
// its dots, and the slide of the two record columns with the centre badge between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "habits/habits_services.h"
#include "platform/display/node.h"

namespace kelo {

class Habits;
class HabitRecordList;

// A placed piece whose kind shows in display dumps: card-selector rows (`habitlist`), the
// list's shadow (`cardlistsha`), semester cards (`habitcard`) and page dots (`dot`).
class HabitPiece : public ui::Node {
 public:
  HabitPiece(std::string name, std::string kind) : ui::Node(std::move(name)), kind_(std::move(kind)) {}
  std::string_view className() const override { return kind_; }

 private:
  std::string kind_;
};

class HabitView : public ui::Node {
 public:
  HabitView(const HabitsServices& services, Habits& habits);
  std::string_view className() const override { return "HabitView"; }

  // Design geometry of the body (origin: the middle of its top edge).
  static constexpr float kHalfWidth = 500;
  static constexpr float kListTop = 163;      // where the open card list hangs
  static constexpr float kListPitch = 150;    // card-selector rows
  static constexpr float kStripY = 300;       // the semester strip
  static constexpr float kStripPitch = 1019;  // semester cards
  static constexpr float kDotsY = 506;
  static constexpr float kDotPitch = 27;
  static constexpr float kSlideY = 540;     // the columns and the badge
  static constexpr float kColumnOut = 510;  // a column slid out of sight
  static constexpr float kBodyHeight = 1560;

  // Builds the body: type 1 from new data (`val` the per-card semester data, `val2` the graph
  // list), type 2 for another card from the kept data.
  void INI(int type, const std::string& val = {}, const std::vector<std::string>& val2 = {});
  // Fills the columns and the badge for the selected semester.
  void Showhabiton();
  // The header photo of the selected card.
  void HABITPF(const std::string& id, const std::string& kind);
  // Semester strip: press on card `index`, release, settle.
  void HABITdown(ui::PointerEvent& event, int index);
  void HABITup();
  void HABITresize();
  // The card-selector button back to its normal face, the add button's highlight off.
  void CloseAllLight();

  // Shown in the teacher view: the add button of the badge is up.
  bool teacherView() const;
  int semesterCount() const { return static_cast<int>(VAL.size()); }

  // Opens or closes the card list (30 frames) and shows the state on `liststa`.
  void toggleList();
  void closeList();
  bool listOpen() const { return liststa.face() == 2; }
  // The card list's height: its rows and the shadow piece.
  float listHeight() const;
  // The content's height for the vertical drag, in design units.
  float contentHeight() const;
  // A card-selector row for card entry `entry` (its fields), placed as row `index` of the
  // card list: photo holder `photo/pf`, `nametxt`, `idtxt`, `amtxt`, highlight `l`.
  ui::Node& addListRow(int index, const std::vector<std::string>& entry);
  // Ends the card list with its shadow piece and hangs it closed above its mask.
  void finishList();
  // The card-selector button's press animation.
  void pressAnimation();

  std::string valOri;
  std::vector<std::string> val2Ori;
  std::vector<std::string> VAL;
  std::vector<std::string> VAL2;
  int REFRESHMODE = 0;
  std::vector<std::string> HABITSORT;
  int tmpon = -1;
  int itemse = -1;
  float tmpMouseX = 0;

  ui::Node& darea;
  ui::Node& headbtn;
  ui::Node& liststa;
  ui::Node& photo;  // holds `pf`, scaled to the header
  ui::Node& pf;
  ui::Node& nametxt;
  ui::Node& idtxt;
  ui::Node& amtxt;
  ui::Node& updatetxt;
  ui::Node& nocard;   // the notice of a device without a card
  ui::Node& linkbtn;  // and its one action, a scan to link a card
  ui::Node& habitplace;
  ui::Node& dotplace;
  ui::Node& slide;
  HabitRecordList& l;
  ui::Node& c;  // the centre badge: score `t`, fill `m`, add button `addbtn` with highlight `l`
  HabitRecordList& r;
  ui::Node& listclip;  // clips the card list to its mask `m`
  ui::Node& habitlistplace;

  ui::Node& badgeText() const;
  ui::Node& badgeFill() const;
  ui::Node& addbtn() const;
  ui::Node& addLight() const;

 private:
  void drawArtwork();
  // Text sizes in the device's own units, set each time the body is built from data.
  void applyTypeScale();
  void showHeader(const std::vector<std::string>& entry);
  void buildStrip();
  void showDots();
  void showBadge(bool teacher, const std::string& score, long long right, int frames, int fadeFrames);
  float stageScale() const;

  HabitsServices services;
  Habits& habits;
};

}  // namespace kelo
