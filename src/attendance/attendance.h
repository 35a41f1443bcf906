// Attendance: the attendance screen: cache-or-fetch of mode 4, the build of its body, the
// card selector rows and the screen's drag.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attendance/attendance_art.h"
#include "platform/display/node.h"
#include "shell/screen.h"
#include "wire/form.h"

namespace kelo {

class AppShell;
class AttendanceView;
class DragScroll;

class Attendance : public Screen {
 public:
  explicit Attendance(AppShell& app);
  ~Attendance() override;

  int code() const override { return 4; }
  ui::Node& panel() const override;
  void open() override { TIMEINI(); }
  void leave() override { TIMEout(); }
  void relay() override { TIMEresize(); }

  void TIMEINI();
  void TIMEFILE();
  void timeonline();
  void timecomplete(const wire::Form& reply);
  void TIMERUN();
  void TIMEcreate();
  void TIMEout();
  void TIMEdown(ui::PointerEvent& event);
  void TIMEresize();
  void TIMEListSelectDown(ui::PointerEvent& event, int index);
  void TIMEListSelectUp();
  // The photo of a selector row.
  void TIMELISTPF(ui::Node& box, const std::string& cardId, const std::string& cardType);

  // The attendance entries (the two header elements taken off), their graphs, the terms.
  std::vector<std::string> timelist;
  std::vector<std::string> timegraph;
  std::string timevar;
  int nowsetime = -1;
  int timeon = -1;
  int timereload = 0;
  ui::Node* timelistobj = nullptr;
  ui::Node* timeseobj = nullptr;
  int timese = -1;

  // The body, built at the first build (when the type scale is known) and again when it
  // changed; null before.
  AttendanceView* view() const { return view_; }
  DragScroll& drag() { return *drag_; }
  // The list is open.
  bool listOpen() const { return listOpen_; }
  void toggleList();

 private:
  void ensureView();
  void headerTap();

  AppShell& app;
  ui::Node& time;
  std::unique_ptr<DragScroll> drag_;
  AttendanceView* view_ = nullptr;
  std::optional<attendance_art::Sizes> built_;
  std::string firstIndex_;  // the reply's entry to select first
  std::string updateText_;
  bool listOpen_ = false;
  float listPressX_ = 0;
  float listPressY_ = 0;
};

}  // namespace kelo
