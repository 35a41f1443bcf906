// CardView: the card screen's body: header button and selector list, the large card with
// its texts, the page strip with its dots, the totals, the day boxes and the bottom bar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/card_services.h"
#include "platform/display/node.h"

namespace kelo {

class Overlays;
class Cards;
class cardbox;
class cardgraph;
class cardselect;
class DragScroll;

class CardView : public ui::Node {
  CardServices services;
  Overlays& overlays;
  Cards& screen;
  ui::Stage& stage_;  // outlives the view: the view may be destroyed with the stage's tree

 public:
  CardView(const CardServices& services, Overlays& overlays, Cards& screen, DragScroll& drag);
  ~CardView() override;
  std::string_view className() const override { return "CardView"; }

  // Layout in design units; the origin is the top centre of the screen.
  static constexpr float kWidth = 1019;
  static constexpr float kListY = 163;                        // the open list's top
  static constexpr float kStripY = 570;                       // the page strip's top
  static constexpr float kBoxesY = 1190;                      // the first day box
  static constexpr float kBarHeight = 200;                    // the bottom bar under the day boxes
  static constexpr float kAboveBoxes = kBoxesY + kBarHeight;  // content height beside the day boxes
  static constexpr float kDotPitch = 27;

  // 1: new data, `val` the card blocks; 2: another card chosen, `val` ignored.
  void INI(int type, const std::string& val);
  // Fills the shown page `nowon`: totals, day boxes, bars, labels, reveal.
  void Shownowon();
  // Header button at rest, bottom buttons unlit.
  void CloseAllLight();
  // The page strip: press on page `page`, release, snap.
  void CARDdown(ui::PointerEvent& event, int page);
  void CARDup();
  void CARDresize();

  // The header's tap animation.
  void headTap();
  // Sets the text sizes for the device at hand (run when the screen is built).
  void sizeTexts();

  // The selected card's pages; all card blocks as the reply sent them.
  std::vector<std::string> VAL;
  std::string valOri;
  std::vector<double> gmax, gmin;
  int tmpon = -1;
  int itemse = -1;
  float tmpMouseX = 0;

  ui::Node& darea;
  ui::Node& card;  // holds the large card
  cardselect& bigcard;
  ui::Node& nametxt;
  ui::Node& idtxt;
  ui::Node& amtxt;
  ui::Node& updatetxt;
  ui::Node& strip;  // clips the page strip to the screen's width
  ui::Node& cardplace;
  ui::Node& nopage;
  ui::Node& dotplace;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;
  ui::Node& boxplace;
  ui::Node& lastbtn;
  ui::Node& listarea;  // holds the list under its mask
  ui::Node& cardlistplace;
  ui::Node& headbtn;
  ui::Node& liststa;
  ui::Node& empty;    // no linked card: one line
  ui::Node& linkbtn;  // and its one action, a scan to link a card

  std::vector<cardgraph*> pages() const;
  std::vector<cardbox*> boxes() const;
  // The day boxes' height.
  float boxesHeight() const { return boxesHeight_; }
  // The list's height (rows and the closing piece), and its open and closed y.
  float listHeight() const;
  void setListMask();
  // Number of pages of the selected card.
  int pageCount() const { return static_cast<int>(VAL.size()); }

 private:
  float stageScale() const;
  void layLinkButton();
  void showDots();
  void slideStrip(float x, bool overshoot);

  DragScroll& drag_;
  float boxesHeight_ = 0;
};

}  // namespace kelo
