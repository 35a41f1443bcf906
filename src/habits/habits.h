// Habits: the habit screen: cache-or-fetch of mode 5, the card list, the body's vertical drag
// with pull-to-refresh, card choice and the silent refresh after a change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/node.h"
#include "shell/screen.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class DragScroll;
class GiveHabitPopup;
class HabitView;

class Habits : public Screen {
 public:
  explicit Habits(AppShell& app);
  ~Habits() override;

  int code() const override { return 5; }
  ui::Node& panel() const override;
  void open() override { HABITINI(); }
  void leave() override { HABITout(); }
  void relay() override { HABITresize(); }

  void HABITINI();
  void HABITFILE();
  void habitonline();
  void habitcomplete(const wire::Form& reply);
  void HABITRUN();
  void HABITcreate();
  void HABITout();
  void HABITdown(ui::PointerEvent& event);
  void HABITresize();
  void HABITListSelectDown(ui::Node& row, int index);
  void HABITListSelectUp();
  // A card-selector row's photo: type 2 the student photo of `id`, else the staff photo.
  void HABITLISTPF(const std::string& id, const std::string& kind, ui::Node& row);
  // After a give or a removal: fetch again and rebuild in place (habitreload 2).
  void refreshSilently();

  std::vector<std::string> habitlist;
  std::vector<std::string> habitgraph;
  std::string habitvar;
  int nowsehabit = -1;
  int habiton = -1;
  int habitreload = 0;
  ui::Node* habitlistobj = nullptr;
  ui::Node* habitseobj = nullptr;

  HabitView& habit;
  // The give-habit panel, popup content kGiveHabitPopup of the shell's overlays.
  static constexpr int kGiveHabitPopup = 2;
  GiveHabitPopup* give = nullptr;
  DragScroll& drag() { return *drag_; }
  // The card-selector rows of the last build.
  std::vector<ui::Node*> listRows() const;

 private:
  void buildCardList();
  int habitlistIndex_ = -1;  // the pressed card-selector row

  AppShell& app;
  std::unique_ptr<DragScroll> drag_;
};

}  // namespace kelo
