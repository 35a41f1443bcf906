// Cards: the card screen: cache-or-fetch of the linked cards, the selector list, the
// vertical drag with pull-to-refresh, and card removal.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/node.h"
#include "shell/screen.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class CardListRow;
class CardView;
class DragScroll;

class Cards : public Screen {
 public:
  explicit Cards(AppShell& app);
  ~Cards() override;

  int code() const override { return 2; }
  ui::Node& panel() const override;
  void open() override { CARDINI(); }
  void leave() override { CARDout(); }
  void relay() override { CARDresize(); }

  void CARDINI();
  void CARDFILE();
  void cardonline();
  void cardcomplete(const wire::Form& reply);
  void CARDRUN();
  void CARDcreate();
  void CARDout();
  // The shared drag rule with the card screen's values: press, and the settle.
  void CARDdown(ui::PointerEvent& event);
  void CARDresize();
  void CARDListSelectDown(CardListRow& row);
  void CARDListSelectUp();
  void CARDDEL(const std::string& id);
  void carddelcomplete(const wire::Form& reply);

  // The card list: the reply's two header elements, then one record per card; CARDcreate
  // takes the header elements off.
  std::vector<std::string> cardlist;
  std::string cardvar;
  int nowsecard = -1;
  int nowon = -1;
  int cardreload = 0;
  std::string carddelto;
  CardListRow* cardlistobj = nullptr;
  ui::Node* cardseobj = nullptr;

  // Linked cards in the built list, and the selected one's record ("" when none).
  int records() const { return static_cast<int>(cardlist.size()); }
  std::string selectedRecord() const;

  CardView& view() const { return *view_; }
  DragScroll& drag() { return *drag_; }
  // The content height of the drag rule, in stage pixels.
  float contentHeight() const;

 private:
  // The header button and the bottom buttons as tap elements of the drag rule.
  void addTaps();
  void toggleList();
  void slideList(bool open);

  AppShell& app;
  ui::Node& card_;
  std::unique_ptr<DragScroll> drag_;
  CardView* view_ = nullptr;
  bool listOpen_ = false;
};

}  // namespace kelo
