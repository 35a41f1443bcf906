// GiveHabitPopup: the give-habit panel (popup content 2): the chosen habits and students, their
// pending combinations with delete, the two pickers, the send of every entry in one request,
// and the scanned student's lookup.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "habits/give_entries.h"
#include "habits/habits_services.h"
#include "habits/row_strip.h"
#include "shell/overlays.h"
#include "wire/form.h"

namespace kelo {

class Habits;
class HabitSearchPanel;
class RowDeleteAction;
class StudentSearchPanel;

class GiveHabitPopup : public PopContent {
 public:
  GiveHabitPopup(const HabitsServices& services, Habits& habits);
  ~GiveHabitPopup() override;
  std::string_view className() const override { return "GiveHabitPopup"; }

  // Strips: 0 chosen habits, 1 chosen students, 2 pending entries.
  enum Strip { kHabits = 0, kStudents = 1, kPending = 2 };

  void ini() override;
  void ClearBtn() override;
  void calse(const std::string& value) override;

  void showt();
  void showH();
  void showU();
  void showAdd();
  void cdown(int number);
  void cdo(int number);
  void backbtndown();
  void backbtnup();
  // Takes every open picker away.
  void backbtndo();
  // Closes every open delete action of `strip` except the one at `index`.
  void Clearaddon(int strip, int index);
  // Removes element `index` of the strip's list.
  void DelObj(int strip, int index);
  // Every chosen student with every chosen habit into the pending entries.
  void combine();
  void submithabit();
  void submithabitcomplete(const wire::Form& reply);
  // The scanned-code lookup (mode 5003): `reply` is the reply's form text.
  void habitqrcomplete(const wire::Form& reply);

  std::vector<give::Habit> HList;
  std::vector<give::Student> UList;
  std::vector<give::Entry> AddList;
  ui::Node* cobj = nullptr;
  bool sending = false;  // a send is out: combine and send are locked

  ui::Node& darea;  // the panel's press area, under everything
  ui::Node& title;
  ui::Node& t1;
  ui::Node& t2;
  ui::Node& t3;    // number of pending entries
  ui::Node& more;  // cue that the pending list scrolls
  ui::Node& hclip;
  ui::Node& hplace;
  ui::Node& uclip;
  ui::Node& uplace;
  ui::Node& bclip;
  ui::Node& boxplace;
  ui::Node& noinfo;
  ui::Node& la;
  ui::Node& ls;
  StudentSearchPanel& popa;
  HabitSearchPanel& popb;
  ui::Node& backbtn;

  // Pickers rest at y 0 over the panel and are parked this far above it.
  static constexpr float kPickerShown = 0;
  static constexpr float kPickerParked = -1500;

  ui::Node& button(int number) const;
  // The rows of a strip in order.
  std::vector<ui::Node*> rows(int strip) const;
  static RowDeleteAction* deleteAction(ui::Node& row);

 private:
  void drawArtwork();
  // The close button: asks first when pending entries would be lost.
  void close();
  void openPicker(ui::Node& picker);
  void rowDown(int strip, ui::PointerEvent& event, int index, ui::Node* element);
  void rowTap(int strip, int index, ui::Node* element);
  void rebuild(int strip);
  ui::Node& holder(int strip) const;
  // A row of `strip` with its press area, highlight and delete action.
  ui::Node& newRow(int strip, int index, const char* kind, ui::Rect r);
  void failedSend();
  void unreachedSend();

  HabitsServices services;
  Habits& habits;
  std::unique_ptr<RowStrip> strips_[3];
  bool drawn_ = false;
};

}  // namespace kelo
