// HabitRecordList: one record column of the habit screen: its rows in their own vertical
// scroll, the counter, the no-record notice, and in the teacher view the removal of a record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "habits/habit_reply.h"
#include "habits/habits_services.h"
#include "platform/display/node.h"

namespace kelo {

class Habits;
class HabitView;
class habitbox;

class HabitRecordList : public ui::Node {
 public:
  // `holderX`: where the row holder is held, -480 for the left column and 20 for the right.
  HabitRecordList(const HabitsServices& services, Habits& habits, HabitView& view, std::string name, float holderX,
                  habit_reply::Column column);
  ~HabitRecordList() override;
  std::string_view className() const override { return "HabitRecordList"; }

  static constexpr float kWidth = 460;
  static constexpr float kHeight = 1010;
  static constexpr float kRestY = 255;  // the first row's place
  static constexpr float kPullY = 355;  // the lowest the holder may be dragged
  static constexpr float kEndY = 1000;  // the last row's bottom may rise to here

  ui::Node& clip;  // masks the rows to the column's window
  ui::Node& boxplace;
  ui::Node& darea;
  ui::Node& noinfo;
  ui::Node& t;

  float tmpMouseY = 0;
  ui::Node* itemse = nullptr;

  // Rebuilds the rows from the semester's records (those of this column), in the teacher or
  // the student view. A silent rebuild keeps the holder where it is, within its bounds.
  void fill(const std::vector<std::string>& records, bool teacherView, bool silent);
  void showCounter(long long value);

  void HABITdown(ui::PointerEvent& event, ui::Node* element);
  void HABITup();
  // The settle after the last gesture.
  void HABITresize();
  void DELHABIT(const std::string& tran);
  void habitcomplete();

  std::vector<habitbox*> rows() const;
  float holderX() const { return holderX_; }

 private:
  void drawArtwork();
  // Springs or glides the holder for a gesture of `travel` (holder units) up or down.
  void settle(float travel, bool down);
  float stageScale() const;

  HabitsServices services;
  Habits& habits;
  HabitView& view;
  float holderX_;
  habit_reply::Column column_;
  ui::Stage& stage_;
};

}  // namespace kelo
