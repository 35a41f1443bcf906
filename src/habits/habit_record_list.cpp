// HabitRecordList: building the rows, the column's drag and settle, and the removal (5011).
#include "habits/habit_record_list.h"

#include <cmath>

#include "habits/habit_box.h"
#include "habits/habit_view.h"
#include "habits/habits.h"
#include "habits/row_delete_action.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/split.h"

namespace kelo {

HabitRecordList::HabitRecordList(const HabitsServices& given, Habits& owner, HabitView& body, std::string name, float x,
                                 habit_reply::Column column)
    : ui::Node(std::move(name)),
      clip(addNode("clip")),
      boxplace(clip.addNode("boxplace")),
      darea(addNode("darea")),
      noinfo(make<art::Bilingual>("noinfo")),
      t(addNode("t")),
      services(given),
      habits(owner),
      view(body),
      holderX_(x),
      column_(column),
      stage_(given.stage) {
  drawArtwork();
  moveToTop(clip);
  boxplace.x = holderX_;
  boxplace.y = kRestY;
  darea.onPress = [this](ui::PointerEvent& e) { HABITdown(e, nullptr); };
}

// The release listener captures this, so it must go even when the column is destroyed during a
// press.
HabitRecordList::~HabitRecordList() { stage_.removeReleaseListener(this); }

std::vector<habitbox*> HabitRecordList::rows() const {
  std::vector<habitbox*> out;
  for (const auto& c : boxplace.children()) {
    if (auto* row = dynamic_cast<habitbox*>(c.get())) out.push_back(row);
  }
  return out;
}

// Never returns zero, because HABITresize divides by it. At scale 0.5, 100 stage units of travel
// become 200 holder units.
float HabitRecordList::stageScale() const {
  const float s = std::abs(boxplace.stageTransform().d);
  return s > 0 ? s : 1;
}

void HabitRecordList::fill(const std::vector<std::string>& records, bool teacherView, bool silent) {
  services.tween.kill(boxplace);
  boxplace.removeChildren();
  itemse = nullptr;
  noinfo.setFace(services.state.LANG + 1);
  noinfo.visible = true;
  int k = 0;
  for (const std::string& record : records) {
    const std::vector<std::string> fields = wire::split(record, ",");
    if (habit_reply::columnOf(habit_reply::fieldAt(fields, habit_reply::kCategory)) != column_) continue;
    habitbox& row = boxplace.make<habitbox>(services.tween, services.layout, services.stage, services.images,
                                            services.platform.timers);
    row.y = habitbox::kPitch * static_cast<float>(k++);
    row.showRecord(fields, teacherView);
    row.darea.onPress = [this, &row](ui::PointerEvent& e) { HABITdown(e, &row.darea); };
    row.addon.delbtn.onPress = [this, &row](ui::PointerEvent& e) { HABITdown(e, &row.addon.delbtn); };
    noinfo.visible = false;
  }
  if (silent) {
    settle(0, false);
  } else {
    boxplace.y = kRestY;
  }
}

void HabitRecordList::showCounter(long long value) {
  art::fitText(t, services.stage, std::to_string(value), services.layout.pt(theme::kTitlePt) * 1.3f,
               services.layout.pt(theme::kMinPt));
}

void HabitRecordList::HABITdown(ui::PointerEvent& event, ui::Node* element) {
  services.tween.kill(boxplace);
  tmpMouseY = event.stageY;
  itemse = element;
  const float n = static_cast<float>(rows().size());
  const float top = kRestY - habitbox::kPitch * std::max(n - 1, 0.f);
  stage_.startDrag(boxplace, {holderX_, top, 0, kPullY - top});
  stage_.addReleaseListener(this, [this](ui::PointerEvent&) { HABITup(); });
}

void HabitRecordList::HABITup() {
  stage_.removeReleaseListener(this);
  services.overlays.Vibrate(0);
  if (stage_.dragging() == &boxplace) stage_.stopDrag();
  // Every open delete action starts closing; one still opening closes once it is open.
  const std::vector<habitbox*> all = rows();
  for (habitbox* row : all) row->addon.close();

  const float travel = std::abs(stage_.pointerY() - tmpMouseY);
  ui::Node* pressed = itemse;
  itemse = nullptr;
  if (travel > services.state.CLICKLIMIT || !view.teacherView() || !pressed) {
    HABITresize();
    return;
  }
  for (habitbox* row : all) {
    if (pressed == &row->addon.delbtn) {
      DELHABIT(row->tran);
      return;
    }
    if (pressed == &row->darea) {
      if (row->habitid > 0) {
        if (row->addon.state() == RowDeleteAction::State::Closed) row->addon.open();
      } else {
        HABITresize();
      }
      return;
    }
  }
  HABITresize();
}

void HabitRecordList::HABITresize() {
  const float pointerY = stage_.pointerY();
  settle(std::abs(pointerY - tmpMouseY) / stageScale(), pointerY > tmpMouseY);
}

void HabitRecordList::settle(float d, bool down) {
  view.CloseAllLight();
  services.tween.kill(boxplace);
  const float y = boxplace.y;
  const float end = kEndY - boxplace.height();
  ui::Props to;
  if (rows().size() <= 5 || (d == 0 && y > kRestY)) {
    to.y = kRestY;
    services.tween.to(boxplace, 30, to, ui::Ease::BackOut);
  } else if (down ? y + d <= kRestY : y - d >= end) {
    to.y = down ? y + d : y - d;
    services.tween.to(boxplace, 60, to, ui::Ease::QuintOut);
  } else {
    to.y = down ? kRestY : end;
    services.tween.to(boxplace, 30, to, ui::Ease::BackOut);
  }
}

void HabitRecordList::DELHABIT(const std::string& tran) {
  if (services.state.LANG == 1) {
    services.overlays.DIALOG_LOADING("กำลังลบ", "กรุณารอสักครู่");
  } else {
    services.overlays.DIALOG_LOADING("Updating", "Please wait");
  }
  services.link.NETCheck();
  services.link.postCore(5011, tran, [this](const wire::Form&) { habitcomplete(); });
}

void HabitRecordList::habitcomplete() {
  services.link.NETUncheck();
  services.overlays.DIALOG_UNLOADING();
  habits.refreshSilently();
}

}  // namespace kelo
