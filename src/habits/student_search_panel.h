// StudentSearchPanel: the student picker: searches the teacher's students (mode 5002), shows
// them two to a line with ticks, scans a student's card, and adds the ticked students.
#pragma once

#include "habits/search_panel.h"

namespace kelo {

class StudentSearchPanel : public SearchPanel {
 public:
  StudentSearchPanel(const HabitsServices& services, GiveHabitPopup& give);
  std::string_view className() const override { return "StudentSearchPanel"; }

  void SubmitDo() override;

  static constexpr float kRowW = 454;
  static constexpr float kRowH = 150;
  static constexpr float kColumnPitch = 464;
  static constexpr float kPitch = 160;

 protected:
  int searchMode() const override { return 5002; }
  std::string searchValue() const override { return text(); }
  bool boxbuild(std::string_view ret) override;
  void act(int number) override;
  void drawArtwork() override;
};

}  // namespace kelo
