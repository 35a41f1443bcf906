// SearchPanel: what the student and habit pickers share: the search text field that searches
// only when the teacher submits it, the results holder with ticked rows, the counter, the lock
// covers of the search and add buttons, and the button presses.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "habits/habits_services.h"
#include "habits/row_strip.h"
#include "platform/display/node.h"
#include "wire/form.h"

namespace kelo {

class GiveHabitPopup;

class SearchPanel : public ui::Node {
 public:
  SearchPanel(const HabitsServices& services, GiveHabitPopup& give, std::string name);
  ~SearchPanel() override;

  // Each opening: results, text, counter and locks reset.
  virtual void INI();
  void ClearBtn();
  // Press and release of button `number` (`c<number>`).
  void cdown(int number);
  void cdo(int number);
  // A release after a button press, or on the background or the text field.
  void ddo(const ui::PointerEvent& event);
  void keyup(ui::Key key);
  // Submits the text: a search when it differs from the last one sent.
  void keydo();
  void searchonline();
  void searchcomplete(const wire::Form& reply);
  // No reply came: the picker says so and stays usable; the same text may be sent again.
  void searchfailed();
  // Press on result row `index`: the drag of the results starts; a tap toggles its tick.
  void Boxdown(ui::PointerEvent& event, int index);
  // Counts the ticked rows, shows the count and the add lock.
  void CheckSubmit();
  // Hands the ticked rows to the give-habit panel and takes the pickers away.
  virtual void SubmitDo() = 0;
  // The picker stops listening for keys (taken away).
  void stopKeys();

  // The search text field, its text.
  std::string text() const;
  void setText(const std::string& t);
  // Rows of the last results and whether each is ticked.
  std::vector<ui::Node*> rows() const;
  static bool ticked(const ui::Node& row);
  void tickAll(bool on);

  std::optional<std::string> tmptext;  // the text of the last search sent
  std::string val;                     // `ret` of the last reply
  int fcountValue = 0;
  ui::Node* cobj = nullptr;
  int box_se = -1;

  ui::Node& bg;
  ui::Node& txt;
  ui::Node& clip;  // clips the results to the list's window
  ui::Node& boxplace;
  ui::Node& fcount;
  ui::Node& loading;
  ui::Node& noinfo;
  ui::Node& nonet;  // notice of a search that got no reply
  ui::Node& hint;   // what to do, until the first search

 protected:
  // The request of a search and its value.
  virtual int searchMode() const = 0;
  virtual std::string searchValue() const = 0;
  // Rows from `ret`; false when it holds none.
  virtual bool boxbuild(std::string_view ret) = 0;
  // What button `number` does after its release.
  virtual void act(int number) = 0;
  // Draws the panel once the device's type scale is known.
  virtual void drawArtwork() = 0;
  // A row of the results was tapped (its tick toggled already).
  void tapRow(int index);
  // Sets up the results strip with rows `pitch` apart, `perLine` side by side.
  void setRows(float pitch, int perLine, int linesInView);
  struct Texts {
    const char *en, *th;
  };
  // Common artwork: background, text field, results window, counter, busy sign, the notices
  // and the hint.
  void drawCommon(float fieldRight, float listTop, float listBottom, Texts none, Texts hintText);
  ui::Node& button(int number) const;
  // Registers a button `c<number>` with its press handler.
  void armButton(int number);

  HabitsServices services;
  GiveHabitPopup& give;
  std::unique_ptr<RowStrip> strip_;
  int perLine_ = 1;
  ui::Node* searchLock_ = nullptr;
  ui::Node* addLock_ = nullptr;
  int searchButton_ = 0;
  int addButton_ = 0;
  bool searching_ = false;  // a search is out: the search button takes no press
  bool added_ = false;      // the add button takes no press until the next opening
  bool drawn_ = false;
  float listTop_ = 0;
};

}  // namespace kelo
