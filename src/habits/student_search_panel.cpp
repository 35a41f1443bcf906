// StudentSearchPanel: its buttons, its rows of students and the students it hands over.
#include "habits/student_search_panel.h"

#include "habits/give_entries.h"
#include "habits/give_habit_art.h"
#include "habits/give_habit_popup.h"
#include "habits/habit_view.h"
#include "server/images.h"
#include "shell/app_shell.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

constexpr float kListTop = -270;
constexpr float kListBottom = 560;

}  // namespace

StudentSearchPanel::StudentSearchPanel(AppShell& appShell, GiveHabitPopup& giveHabit)
    : SearchPanel(appShell, giveHabit, "popa") {
  searchButton_ = 2;
  addButton_ = 5;
  for (int i = 1; i <= 5; ++i) addNode("c" + std::to_string(i));
  searchLock_ = &addNode("l2");
  addLock_ = &addNode("l5");
  for (int i = 1; i <= 5; ++i) armButton(i);
}

void StudentSearchPanel::drawArtwork() {
  using namespace give_art;
  drawCommon(60, kListTop, kListBottom, "No student found", "ไม่พบข้อมูลนักเรียน");
  setRows(kPitch, 2, 5);
  const ui::Rect search{80, -545, 190, 120}, scan{290, -545, 174, 120};
  give_art::drawButton(app, button(2), search, "Search", "ค้นหา");
  give_art::lockCover(app, *searchLock_, search);
  give_art::drawButton(app, button(1), scan, "Scan", "สแกน", true);
  give_art::drawButton(app, button(3), {-464, -405, 280, 120}, "Tick all", "เลือกทั้งหมด", true);
  give_art::drawButton(app, button(4), {-164, -405, 280, 120}, "Untick all", "ไม่เลือก", true);
  give_art::ownText(app, fcount, {136, -405, 328, 120}, theme::kHeadingPt, theme::kPrimary, ui::Align::Right, true);
  const ui::Rect add{-464, 580, 928, 120};
  give_art::drawButton(app, button(5), add, "Add students", "เพิ่มนักเรียน");
  give_art::lockCover(app, *addLock_, add);
  for (ui::Node* n : {searchLock_, addLock_}) moveToTop(*n);
}

void StudentSearchPanel::act(int number) {
  switch (number) {
    case 1:
      app.call("callqr");
      break;
    case 2:
      keydo();
      break;
    case 3:
    case 4:
      tickAll(number == 3);
      CheckSubmit();
      break;
    case 5:
      if (!addLock_->visible) SubmitDo();
      break;
    default:
      break;
  }
}

bool StudentSearchPanel::boxbuild(std::string_view ret) {
  using namespace give_art;
  const std::vector<give::StudentRecord> records = give::studentRecords(ret);
  const float minPt = app.layout.pt(theme::kMinPt);
  for (size_t i = 0; i < records.size(); ++i) {
    const give::StudentRecord& s = records[i];
    auto& row = boxplace.make<HabitPiece>("row" + std::to_string(i), "userselectbox");
    row.x = -give_art::kHalfW + 16 + kColumnPitch * static_cast<float>(i % 2);
    row.y = kPitch * static_cast<float>(i / 2);
    row.addRect({0, 0, kRowW, kRowH}, theme::kCard, theme::kCornerRadius);
    ui::Node& pf = photoHolder(row, 10, 12, kRowH - 24, 141);
    app.images.show(*pf.child("imgplace"), PictureKind::StudentPhoto, s.id, kPickerRowPhotoBox.w, kPickerRowPhotoBox.h,
                    LoadStyle::Quiet);
    const float tx = 120, tw = kRowW - tx - 64;
    struct Line {
      const char* name;
      std::string value;
      ui::Rect box;
      float pt;
      ui::Color color;
    };
    const Line lines[] = {
        {"t3", s.firstTh, {tx, 4, tw / 2, 50}, theme::kSmallPt, theme::kText},
        {"t4", s.lastTh, {tx + tw / 2 + 6, 4, tw / 2 - 6, 50}, theme::kSmallPt, theme::kText},
        {"t5", s.firstEn, {tx, 52, tw * 0.55f, 46}, theme::kMinPt, theme::kTextMuted},
        {"t2", s.id, {tx + tw * 0.55f, 52, tw * 0.45f + 50, 46}, theme::kMinPt, theme::kTextMuted},
        {"t0",
         give::findclass(s.cls, app.LANG) + "/" + s.room,
         {tx, 98, tw * 0.7f, 46},
         theme::kMinPt,
         theme::kTextMuted},
        {"t1", s.number, {tx + tw * 0.7f, 98, tw * 0.3f + 50, 46}, theme::kMinPt, theme::kTextMuted},
    };
    for (const Line& l : lines) {
      art::fitText(give_art::label(app, row, l.name, l.box, l.pt, l.color), app.stage, l.value, app.layout.pt(l.pt),
                   minPt);
    }
    row.addNode("t").visible = false;
    row.child("t")->addText(s.id, {}, 1, theme::kText);
    tick(row, kRowW - 36, 36);
    rowPress(app, row, {0, 0, kRowW, kRowH});
    const int index = static_cast<int>(i);
    row.child("cdarea")->onPress = [this, index](ui::PointerEvent& e) { Boxdown(e, index); };
  }
  return !records.empty();
}

void StudentSearchPanel::SubmitDo() {
  added_ = true;
  addLock_->visible = true;
  const std::vector<give::StudentRecord> records = give::studentRecords(val);
  const std::vector<ui::Node*> all = rows();
  for (size_t i = 0; i < all.size() && i < records.size(); ++i) {
    if (!ticked(*all[i])) continue;
    const give::StudentRecord& s = records[i];
    give::addStudent(give.UList, {s.id, s.firstTh, s.firstEn});
  }
  give.showt();
  give.showU();
  give.backbtndo();
}

}  // namespace kelo
