// StudentSearchPanel: its buttons, its rows of students and the students it hands over.
#include "habits/student_search_panel.h"

#include "habits/give_entries.h"
#include "habits/give_habit_art.h"
#include "habits/give_habit_popup.h"
#include "habits/habit_view.h"
#include "platform/display/stage.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// The window sits between the tick buttons, which end at -285, and the add button, which starts at
// 580. Moving either bound means checking those rectangles in drawArtwork().
constexpr float kListTop = -270;
constexpr float kListBottom = 560;

}  // namespace

// Only the nodes are made here; their drawing waits for the first INI(). The buttons must exist
// before armButton() looks them up by name, and both locks must be set before INI(), which uses
// them without a check. The numbers tie each lock to its button: l2 covers c2 and l5 covers c5.
StudentSearchPanel::StudentSearchPanel(const HabitsServices& given, GiveHabitPopup& giveHabit)
    : SearchPanel(given, giveHabit, "popa") {
  searchButton_ = 2;
  addButton_ = 5;
  for (int i = 1; i <= 5; ++i) addNode("c" + std::to_string(i));
  searchLock_ = &addNode("l2");
  addLock_ = &addNode("l5");
  for (int i = 1; i <= 5; ++i) armButton(i);
}

void StudentSearchPanel::drawArtwork() {
  using namespace give_art;
  drawCommon(60, kListTop, kListBottom, {"No student found", "ไม่พบข้อมูลนักเรียน"},
             {"Search by name or ID, or scan a card", "ค้นหาด้วยชื่อหรือรหัส หรือสแกนบัตร"});
  // Two students side by side and five lines in view, so scrolling begins with the eleventh
  // student. This has to follow drawCommon(), which stores the list top that the strip rests on.
  setRows(kPitch, 2, 5);
  // The field ends at 60, Search runs from 80 to 270 and Scan from 290 to 464, which leaves gaps
  // of 20.
  const ui::Rect search{80, -545, 190, 120}, scan{290, -545, 174, 120};
  give_art::drawButton(services.layout, services.stage, button(2), search, "Search", "ค้นหา");
  give_art::lockCover(services.layout, *searchLock_, search);
  give_art::drawButton(services.layout, services.stage, button(1), scan, "Scan", "สแกน", true);
  give_art::drawButton(services.layout, services.stage, button(3), {-464, -405, 280, 120}, "Tick all", "เลือกทั้งหมด",
                       true);
  give_art::drawButton(services.layout, services.stage, button(4), {-164, -405, 280, 120}, "Untick all", "ไม่เลือก",
                       true);
  give_art::ownText(services.layout, fcount, {136, -405, 328, 120}, theme::kHeadingPt, theme::kPrimary,
                    ui::Align::Right, true);
  const ui::Rect add{-464, 580, 928, 120};
  give_art::drawButton(services.layout, services.stage, button(5), add, "Add students", "เพิ่มนักเรียน");
  give_art::lockCover(services.layout, *addLock_, add);
  // The covers must lie above the buttons they hide.
  for (ui::Node* n : {searchLock_, addLock_}) moveToTop(*n);
}

void StudentSearchPanel::act(int number) {
  switch (number) {
    case 1:
      services.ops.call("callqr");
      break;
    case 2:
      // While a search is out, cdo() returns before reaching this case.
      keydo();
      break;
    case 3:
    case 4:
      tickAll(number == 3);
      // tickAll() leaves the counter and the add lock as they were, so they are refreshed here.
      CheckSubmit();
      break;
    case 5:
      // The visible lock is also the condition: nothing is handed over with no row ticked or after
      // an earlier hand-over in the same opening.
      if (!addLock_->visible) SubmitDo();
      break;
    default:
      break;
  }
}

// Builds one row per record, in record order, and returns false for an empty list so that
// searchcomplete() shows the "not found" notice.
bool StudentSearchPanel::boxbuild(std::string_view ret) {
  using namespace give_art;
  const std::vector<give::StudentRecord> records = give::studentRecords(ret);
  const float minPt = services.layout.pt(theme::kMinPt);
  for (size_t i = 0; i < records.size(); ++i) {
    const give::StudentRecord& s = records[i];
    auto& row = boxplace.make<HabitPiece>("row" + std::to_string(i), "userselectbox");
    // The remainder picks the column and the whole-number division picks the line: record 5 goes
    // to the second column of the third line, at y = 2 * kPitch.
    row.x = -give_art::kHalfW + 16 + kColumnPitch * static_cast<float>(i % 2);
    row.y = kPitch * static_cast<float>(i / 2);
    row.addRect({0, 0, kRowW, kRowH}, theme::kCard, theme::kCornerRadius);
    ui::Node& pf = photoHolder(row, 10, 12, kRowH - 24, 141);
    services.images.show(*pf.child("imgplace"), PictureKind::StudentPhoto, s.id, kPickerRowPhotoBox.w,
                         kPickerRowPhotoBox.h, LoadStyle::Quiet);
    // Three lines beside the photo: the Thai name, the English name with the student ID, the
    // class with the number. The ID and the number keep their whole width at the right; the
    // names take what is left. The tick sits on the photo's corner, clear of every text.
    const float tx = 122, right = kRowW - 12, gap = 12;
    // Measures the node's first text as it stands after fitting; a node without text counts as 0
    // wide.
    auto width = [this](const ui::Node& n) {
      for (const ui::Drawable& d : n.content) {
        if (const auto* t = std::get_if<ui::Text>(&d)) return services.stage.textWidth(*t);
      }
      return 0.f;
    };
    struct Pair {
      const char* left;
      std::string leftValue;
      const char* right;
      std::string rightValue;
      float y, h, pt;
      ui::Color leftColor;
    };
    const Pair lines[] = {
        {"t3", s.firstTh, "t4", s.lastTh, 4, 50, theme::kSmallPt, theme::kText},
        {"t5", s.firstEn, "t2", s.id, 52, 46, theme::kMinPt, theme::kTextMuted},
        {"t0", give::findclass(s.cls, services.state.LANG) + "/" + s.room, "t1", s.number, 98, 46, theme::kMinPt,
         theme::kTextMuted},
    };
    for (const Pair& l : lines) {
      const float size = services.layout.pt(l.pt);
      // The string_view makes this compare characters; two plain char pointers would compare
      // addresses.
      const bool names = l.right == std::string_view("t4");
      // The first name and the surname share a line: the first name as wide as it is (at most
      // 0.6 of the line), the surname after it.
      ui::Node& first = give_art::label(services.layout, row, l.left,
                                        {tx, l.y, (right - tx) * (names ? 0.6f : 1.f), l.h}, l.pt, l.leftColor);
      ui::Node& second =
          give_art::label(services.layout, row, l.right, {tx, l.y, right - tx, l.h}, l.pt,
                          names ? theme::kText : theme::kTextMuted, names ? ui::Align::Left : ui::Align::Right);
      if (names) {
        // The first name is fitted before it is measured, because the surname's box starts where
        // it ends: a first name 100 wide puts the surname at 122 + 100 + 12 = 234. The box is set
        // before the surname is fitted, so the text is fitted to the space really left.
        art::fitText(first, services.stage, l.leftValue, size, minPt);
        const float used = width(first);
        art::restyle(second, {tx + used + gap, l.y, right - tx - used - gap, l.h}, size);
        art::fitText(second, services.stage, l.rightValue, size, minPt);
      } else {
        // Here the right-hand text goes first and the left one gets the rest: an ID 90 wide takes
        // 102 with the gap from the left text's box.
        art::fitText(second, services.stage, l.rightValue, size, minPt);
        const float used = width(second);
        art::restyle(first, {tx, l.y, right - tx - used - gap, l.h}, size);
        art::fitText(first, services.stage, l.leftValue, size, minPt);
      }
    }
    row.addNode("t").visible = false;
    row.child("t")->addText(s.id, {}, 1, theme::kText);
    tick(row, 82, 34);
    rowPress(services.layout, row, {0, 0, kRowW, kRowH});
    // The handler outlives the loop, so it captures its own copy of the index.
    const int index = static_cast<int>(i);
    row.child("cdarea")->onPress = [this, index](ui::PointerEvent& e) { Boxdown(e, index); };
  }
  return !records.empty();
}

// Reads the records again from `val` and matches them to the rows by position, which holds because
// boxbuild() made the rows from the same string. added_ is set first, so a later CheckSubmit()
// cannot lift the lock before the next INI().
void StudentSearchPanel::SubmitDo() {
  added_ = true;
  addLock_->visible = true;
  const std::vector<give::StudentRecord> records = give::studentRecords(val);
  const std::vector<ui::Node*> all = rows();
  for (size_t i = 0; i < all.size() && i < records.size(); ++i) {
    if (!ticked(*all[i])) continue;
    const give::StudentRecord& s = records[i];
    // `give::` names the namespace even though `give` alone is the popup member, because a name
    // before :: is not looked up among variables. UList is filled before the calls below that use
    // the popup.
    give::addStudent(give.UList, {s.id, s.firstTh, s.firstEn});
  }
  give.showt();
  give.showU();
  give.backbtndo();
}

}  // namespace kelo
