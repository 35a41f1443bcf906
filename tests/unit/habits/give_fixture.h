// The give-habit panel opened from the teacher view, with the searches, the scanned-code
// lookup and the send answered by canned replies.
#pragma once

#include "habit_fixture.h"
#include "habits/give_habit_popup.h"
#include "habits/habit_search_panel.h"
#include "habits/student_search_panel.h"
#include "shell/app_state.h"

namespace kelo::test {

inline const std::string kThreeStudents =
    "41001]2]สุดา]Suda]รักดี]Rakdee]ป.4]1|41002]5]อรุณ]Arun]ใจดี]Jaidee]ม.2]3|41003]9]มานี]Manee]มีสุข]Meesuk]อ.1]2";
inline const std::string kTwoHabits = "3¦5¦R1¦Reads a book¦0█9¦1¦L1¦Late for class¦2";

class GiveFixture : public HabitFixture {
 protected:
  explicit GiveFixture(DeviceProfile profile = {}) : HabitFixture(profile) {
    auto base = h.fake.http.responder;
    h.fake.http.responder = [this, base](const HttpRequest& r) -> std::optional<platform::HttpResult> {
      const std::string mode = r.field("mode");
      wire::Fields f;
      if ((mode == "5002" || mode == "5001") && !searchReachable) {
        return platform::HttpResult{0, "", "Network is unreachable"};
      }
      if (mode == "5002") {
        f = {{"ret", studentRet}};
      } else if (mode == "5001") {
        f = {{"ret", habitRet}};
      } else if (mode == "5003") {
        f = {{"QR", qrRet}};
      } else if (mode == "5010") {
        if (!answerSend) return std::nullopt;
        f = {{"ret", sendRet}};
      } else {
        return base(r);
      }
      return platform::HttpResult{200, wire::encodeForm(f), {}};
    };
  }

  // The teacher's card on the habit screen, then its add button.
  void openPanel() {
    h.state().PARA = "1";
    open();
    h.tap(view().addLight());
    h.frames(70);
  }

  GiveHabitPopup& give() { return *screen().give; }
  StudentSearchPanel& students() { return give().popa; }
  HabitSearchPanel& habitPicker() { return give().popb; }

  void openPicker(int button) {
    h.tap(give().button(button));
    h.frames(40);
  }
  // Types into the picker's field, then submits with Enter.
  void typeInto(SearchPanel& picker, const std::string& text) {
    h.tap(picker.txt);
    h.type(text);
  }
  void search(SearchPanel& picker, const std::string& text) {
    typeInto(picker, text);
    h.key(ui::Key::Enter);
    h.deliver();
  }
  // Ticks result rows by index and adds them.
  void tickAndAdd(SearchPanel& picker, std::initializer_list<int> rowsToTick, int addButton) {
    for (int i : rowsToTick) h.tap(*picker.rows().at(i)->child("cdarea"));
    h.tap(*picker.child("c" + std::to_string(addButton)));
    h.frames(40);
  }
  // Two students from a search and two habits from the habit picker.
  void chooseTwoByTwo() {
    openPicker(4);
    search(students(), "a");
    tickAndAdd(students(), {0, 1}, 5);
    openPicker(3);
    search(habitPicker(), "b");
    tickAndAdd(habitPicker(), {0, 1}, 3);
  }
  std::vector<std::string> sentValues(int mode) const {
    std::vector<std::string> out;
    for (const HttpRequest* r : h.fake.http.withMode(mode)) out.push_back(r->field("val"));
    return out;
  }
  const FakeDialogs::Shown* lastAlert() const {
    for (auto it = h.fake.dialogs.shown.rbegin(); it != h.fake.dialogs.shown.rend(); ++it) {
      if (it->kind == FakeDialogs::Shown::Kind::Alert) return &*it;
    }
    return nullptr;
  }

  std::string studentRet = kThreeStudents;
  std::string habitRet = kTwoHabits;
  std::string qrRet = "-1";
  std::string sendRet = "4";
  bool answerSend = true;
  bool searchReachable = true;
};

}  // namespace kelo::test
