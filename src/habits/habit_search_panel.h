// HabitSearchPanel: the habit picker: searches the habit catalogue (mode 5001) within one of
// eight categories, carries the date-time every habit it adds receives, and adds the ticked
// habits.
#pragma once

#include <memory>

#include "habits/search_panel.h"

namespace kelo {

class HabitSearchPanel : public SearchPanel {
 public:
  HabitSearchPanel(const HabitsServices& services, GiveHabitPopup& give);
  ~HabitSearchPanel() override;
  std::string_view className() const override { return "HabitSearchPanel"; }

  void INI() override;
  // A new give-habit panel: the date-time follows the clock again until one is chosen.
  void followClock();
  void SubmitDo() override;
  // A date-time from the shell's picker ("2027-01-05 8:30").
  void calse(const std::string& value);
  void showdate();
  // Rebuilds the category strip.
  void showH();
  // Tile `index`: 0 every category, else that category.
  void Hdown(ui::PointerEvent& event, int index);
  // A tap on tile `index`: marks it and searches its category.
  void Hup(int index);

  static constexpr int ALLH = 8;
  static constexpr float kRowW = 928;
  static constexpr float kRowH = 140;
  static constexpr float kPitch = 150;
  static constexpr float kTilePitch = 258;

  std::string h_se;  // index of the last pressed tile, "" while none
  std::string DSET;  // the date-time every added habit receives, as a date-time text

  ui::Node& d1;
  ui::Node& d2;
  ui::Node& hclip;
  ui::Node& hplace;

 protected:
  int searchMode() const override { return 5001; }
  std::string searchValue() const override;
  bool boxbuild(std::string_view ret) override;
  void act(int number) override;
  void drawArtwork() override;

 private:
  void openDateTime();
  std::string now() const;
  std::unique_ptr<RowStrip> tiles_;
  int category_ = 0;     // the category searched: the last tapped tile from 1, 0 none
  bool chosen_ = false;  // DSET was picked by the teacher rather than read from the clock
};

}  // namespace kelo
