// GiveHabitPopup: opening, the five buttons, the three strips with their delete actions, the
// pickers, the send and the scanned student.
#include "habits/give_habit_popup.h"

#include "habits/give_habit_art.h"
#include "habits/habit_search_panel.h"
#include "habits/habit_view.h"
#include "habits/habits.h"
#include "habits/row_delete_action.h"
#include "habits/student_search_panel.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

using give_art::kHalfW;

// The mode number submithabit posts the pending entries under.
constexpr int kSendMode = 5010;

// Strip geometry in design units: rows, their pitch and the holder's rest.
constexpr float kHabitRowW = 640, kHabitRowH = 150, kHabitPitch = 660;
// The pitch is the row width plus a gap of 20. Two students end at 16 + 420 + 400 = 836, inside
// the 960 wide window, while a third would start at 856 and be cut.
constexpr float kUserRowW = 400, kUserRowH = 150, kUserPitch = 420;
constexpr float kSumRowW = 928, kSumRowH = 140, kSumPitch = 150;
// The window is 560 - 240 = 320 high and the rows start 5 below its top, so two end at 5 + 150 +
// 140 = 295. A third starts at 305 and shows a sliver of 15, which is why showt turns the swipe
// cue on above this number.
constexpr size_t kSumInView = 2;  // pending rows the list's window shows
constexpr float kHabitStripY = -420, kUserStripY = -120, kSumTop = 240, kSumBottom = 560;
// The pending entries' heading line, above their list.
constexpr float kSumHeadY = 180, kSumHeadH = 60;
// -480 + 16 = -464, the same left edge the labels and the wide buttons are drawn at.
constexpr float kStripX = -kHalfW + 16;

struct Alert {
  const char* title;
  const char* message;
  const char* close;
};
// Entry 0 is English and entry 1 Thai, the order in() and the pickers of kDiscardOption rely on.
constexpr Alert kUnknownCode[2] = {{"Sorry! Unrecognised QR code.", "Please try again.", "Close"},
                                   {"ขออภัย ไม่พบข้อมูล", "กรุณาลองใหม่อีกครั้ง", "ปิด"}};
constexpr Alert kDuplicated[2] = {{"Duplicated!", "This ID already exicst in the list", "OK"},
                                  {"มีในรายการอยู่แล้ว", "รหัสที่ต้องการเพิ่มมีอยู่ในรายการอยู่ก่อนแล้ว", "ตกลง"}};
constexpr Alert kNotSaved[2] = {
    {"Not saved", "The school did not accept these entries, so none was saved. Please check them and try again.", "OK"},
    {"บันทึกไม่สำเร็จ", "โรงเรียนไม่รับรายการเหล่านี้ จึงยังไม่ได้บันทึกรายการใดเลย กรุณาตรวจสอบแล้วลองใหม่อีกครั้ง", "ตกลง"}};

// The close text is the harmless answer: it keeps the panel and its entries. Discarding is the
// extra option below.
constexpr Alert kDiscard[2] = {{"Discard these entries?", "The entries not sent yet will be lost.", "Keep editing"},
                               {"ทิ้งรายการเหล่านี้?", "รายการที่ยังไม่ได้ส่งจะหายไป", "กลับไปแก้ไข"}};
constexpr const char* kDiscardOption[2] = {"Discard", "ทิ้งรายการ"};

// Any language number other than 1 reads the English entry, so the index stays inside the table.
const Alert& in(const Alert (&table)[2], int lang) { return table[lang == 1 ? 1 : 0]; }

// Climbs from `node` to the root, so a hit on a button's label or highlight counts as a hit on the
// button. A null node, as when nothing was hit, gives false.
bool within(const ui::Node* node, const ui::Node& outer) {
  for (; node; node = node->parent()) {
    if (node == &outer) return true;
  }
  return false;
}

// The window is in the parent's units because the clip itself is not moved. What is put under the
// clip shows through that rectangle only, so a holder can slide beneath it.
ui::Node& clipOf(ui::Node& parent, const char* name, ui::Rect window) {
  ui::Node& clip = parent.addNode(name);
  auto m = std::make_unique<ui::Node>("m");
  m->addRect(window, theme::kCard);
  clip.setMask(std::move(m));
  return clip;
}

}  // namespace

// The node references are initialised in the header's order, which also sets the stacking: darea
// comes first and lies lowest, and a clip exists before the holder inside it. `services` is
// declared after them and is not built yet when the pickers are made, so they take `given`.
GiveHabitPopup::GiveHabitPopup(const HabitsServices& given, Habits& habitScreen)
    : PopContent("GiveHabitPopup"),
      darea(addNode("darea")),
      title(addNode("title")),
      t1(addNode("t1")),
      t2(addNode("t2")),
      t3(addNode("t3")),
      more(addNode("more")),
      hclip(clipOf(*this, "hclip", {-kHalfW, kHabitStripY - 10, 2 * kHalfW, kHabitRowH + 20})),
      hplace(hclip.addNode("hplace")),
      uclip(clipOf(*this, "uclip", {-kHalfW, kUserStripY - 10, 2 * kHalfW, kUserRowH + 20})),
      uplace(uclip.addNode("uplace")),
      bclip(clipOf(*this, "bclip", {-kHalfW, kSumTop, 2 * kHalfW, kSumBottom - kSumTop})),
      boxplace(bclip.addNode("boxplace")),
      noinfo(addNode("noinfo")),
      la(addNode("la")),
      ls(addNode("ls")),
      popa(make<StudentSearchPanel>(given, *this)),
      popb(make<HabitSearchPanel>(given, *this)),
      backbtn(addNode("backbtn")),
      services(given),
      habits(habitScreen) {
  // 0 closes, 1 sends, 2 combines, 3 opens the habit picker and 4 the student picker. The nodes
  // are bare here; their artwork waits for the first ini().
  for (int i = 0; i <= 4; ++i) {
    ui::Node& c = addNode("c" + std::to_string(i));
    c.onPress = [this, i](ui::PointerEvent&) { cdown(i); };
  }
  // The covers lie over the buttons they lock.
  moveToTop(la);
  moveToTop(ls);
  moveToTop(popa);
  moveToTop(popb);
  // The back button goes last so that it stays above an open picker and can take it away.
  moveToTop(backbtn);
  backbtn.onPress = [this](ui::PointerEvent&) { backbtndown(); };
  // A press on the empty background does nothing but clear highlights on release. The listener is
  // keyed by darea, apart from those of the buttons, and takes itself off when it fires.
  darea.onPress = [this](ui::PointerEvent&) {
    services.stage.addReleaseListener(&darea, [this](ui::PointerEvent&) {
      services.stage.removeReleaseListener(&darea);
      ClearBtn();
    });
  };
  // `rest` lies along the direction a strip scrolls and `across` is the fixed coordinate, so x and
  // y trade places between the horizontal strips and the vertical pending list.
  const struct {
    Strip strip;
    bool horizontal;
    float rest, across, pitch;
    int inView;
  } kStrips[] = {{kHabits, true, kStripX, kHabitStripY, kHabitPitch, 1},
                 {kStudents, true, kStripX, kUserStripY, kUserPitch, 2},
                 {kPending, false, kSumTop + 5, kStripX, kSumPitch, static_cast<int>(kSumInView)}};
  for (const auto& s : kStrips) {
    RowStrip::Params p;
    p.horizontal = s.horizontal;
    p.rest = s.rest;
    p.across = s.across;
    p.pitch = s.pitch;
    p.inView = s.inView;
    strips_[s.strip] = std::make_unique<RowStrip>(services.state, services.stage, services.tween, holder(s.strip), p);
    // The strip number is captured by value, since the table and `s` are gone once the constructor
    // returns.
    strips_[s.strip]->onTap = [this, strip = s.strip](int index, ui::Node* element) { rowTap(strip, index, element); };
    strips_[s.strip]->onRelease = [this] { ClearBtn(); };
    strips_[s.strip]->reset();
  }
  // The discard option of the dialog in close() refers to this operation by name, so the two
  // strings must stay equal.
  services.ops.add("givehabitdiscard", [this] { services.overlays.PopOff(); });
  // A text that does not decode becomes an empty form, so the scan still gets an answer instead of
  // being dropped.
  services.ops.add("habitqrcomplete",
                   [this](const std::string& text) { habitqrcomplete(wire::decodeForm(text).value_or(wire::Form{})); });
}

// Listeners keyed by the panel's nodes go with the nodes.
GiveHabitPopup::~GiveHabitPopup() = default;

// Runs once, from the first ini(). Both languages are drawn together and ini() picks the face to
// show at each opening, so a language change needs no redraw.
void GiveHabitPopup::drawArtwork() {
  using namespace give_art;
  // Fully transparent: it is there to give darea an area to press, not to be seen.
  darea.addRect({-kHalfW, kTop, 2 * kHalfW, kBottom - kTop}, ui::Color::rgb(0xFFFFFF, 0));
  // 140 units are left free on either side for the back and close buttons, which take 16 + 120 =
  // 136 at the smallest target size.
  const ui::Rect head{-kHalfW + 140, kTop + 10, 2 * kHalfW - 280, 120};
  art::bilingual(title, "label", "Give habits", "บันทึกพฤติกรรม", head, services.layout.pt(theme::kTitlePt), theme::kText,
                 ui::Align::Center);
  title.touchable = false;
  const float target = std::max(120.f, services.layout.minTarget());
  // The right edge stays 16 units inside the frame however large the target gets, because x is
  // counted back from it.
  give_art::drawHeaderButton(services.layout, this->button(0), {kHalfW - 16 - target, kTop + 10, target, target}, "✕");
  give_art::drawButton(services.layout, services.stage, this->button(3), {84, -555, 380, 120}, "Add habits",
                       "เพิ่มพฤติกรรม", true);
  give_art::drawButton(services.layout, services.stage, this->button(4), {84, -255, 380, 120}, "Add students",
                       "เพิ่มนักเรียน", true);
  // The buttons and their lock covers share these rectangles, so a cover cannot drift from the
  // button it locks.
  const ui::Rect combineRect{-464, 50, 928, 120}, sendRect{-464, 580, 928, 120};
  give_art::drawButton(services.layout, services.stage, this->button(2), combineRect, "Combine into entries",
                       "รวมเป็นรายการ");
  give_art::drawButton(services.layout, services.stage, this->button(1), sendRect, "Send", "ส่งบันทึก");
  give_art::lockCover(services.layout, la, combineRect);
  give_art::lockCover(services.layout, ls, sendRect);
  const struct {
    ui::Node* node;
    const char* en;
    const char* th;
    float y;
  } kLabels[] = {{&t1, "Habits", "พฤติกรรม", -555}, {&t2, "Students", "นักเรียน", -255}};
  for (const auto& l : kLabels) {
    art::bilingual(addNode(std::string(l.node->name) + "label"), "label", l.en, l.th, {-464, l.y, 300, 120},
                   services.layout.pt(theme::kHeadingPt), theme::kText, ui::Align::Left)
        .touchable = false;
    // The count starts 10 units after the label's box, which ends at -464 + 300 = -164, and ends
    // at 66, short of the add button at 84.
    give_art::ownText(services.layout, *l.node, {-154, l.y, 220, 120}, theme::kHeadingPt, theme::kPrimary,
                      ui::Align::Left, true);
  }
  // The pending entries' count, and a cue when more of them lie beyond the list's window.
  art::bilingual(addNode("t3label"), "label", "Pending entries", "รายการที่รอส่ง", {-464, kSumHeadY, 330, kSumHeadH},
                 services.layout.pt(theme::kSmallPt), theme::kText, ui::Align::Left)
      .touchable = false;
  give_art::ownText(services.layout, t3, {-124, kSumHeadY, 120, kSumHeadH}, theme::kSmallPt, theme::kPrimary,
                    ui::Align::Left, true);
  art::bilingual(more, "label", "↕ Swipe to see all", "↕ เลื่อนเพื่อดูทั้งหมด", {0, kSumHeadY, 464, kSumHeadH},
                 services.layout.pt(theme::kSmallPt), theme::kTextMuted, ui::Align::Right)
      .touchable = false;
  // The notice is 120 high, so y = (240 + 560) / 2 - 60 = 340 centres it on 400, the middle of the
  // pending window.
  noinfo.y = (kSumTop + kSumBottom) / 2 - 60;
  notice(services.layout, noinfo, {-kHalfW, 0, 2 * kHalfW, 120}, "No entries yet", "ยังไม่มีรายการ");
  // The back button, in the header's left corner, grows out of its centre.
  backbtn.x = -kHalfW + 16 + target / 2;
  // The origin is the centre of the button because scaling works around the origin. With a target
  // of 120 it is (-404, -630), and the disc spans x from -464 to -344.
  backbtn.y = kTop + 10 + target / 2;
  // The transparent disc makes the whole target pressable, not just the thin arrow drawn over it.
  backbtn.addEllipse({-target / 2, -target / 2, target, target}, ui::Color::rgb(0xFFFFFF, 0));
  backbtn.addPolygon({{12, -30}, {-20, 0}, {12, 30}, {22, 20}, {0, 0}, {22, -20}}, theme::kPrimary);
  ui::Node& l = backbtn.addNode("l");
  l.addEllipse({-target / 2, -target / 2, target, target}, theme::kHighlight);
  l.alpha = 0;
  l.touchable = false;
  // The labels added above were put on top of the order set in the constructor, so the covers,
  // pickers and back button are raised again, in the same sequence.
  for (ui::Node* n : {&la, &ls, static_cast<ui::Node*>(&popa), static_cast<ui::Node*>(&popb), &backbtn}) moveToTop(*n);
}

// The child is dereferenced unchecked, so `number` must be 0 to 4.
ui::Node& GiveHabitPopup::button(int number) const { return *child("c" + std::to_string(number)); }

// Any number other than kHabits or kStudents yields the pending holder.
ui::Node& GiveHabitPopup::holder(int strip) const {
  return strip == kHabits ? hplace : strip == kStudents ? uplace : boxplace;
}

// Position in the result equals position in the strip's list, since rebuild adds the rows in list
// order. The pointers are good until the next rebuild, which removes the rows.
std::vector<ui::Node*> GiveHabitPopup::rows(int strip) const {
  std::vector<ui::Node*> out;
  for (const auto& c : holder(strip).children()) out.push_back(c.get());
  return out;
}

// Null when the row has no child `addon` or it is of another type; callers test for it.
RowDeleteAction* GiveHabitPopup::deleteAction(ui::Node& row) {
  return dynamic_cast<RowDeleteAction*>(row.child("addon"));
}

// Each opening starts from nothing: lists emptied, pickers parked, send lock released. The artwork
// must exist before the language is shown and before showt, which reads the label drawn there.
void GiveHabitPopup::ini() {
  if (!drawn_) {
    drawArtwork();
    drawn_ = true;
  }
  art::showLanguage(*this, services.state.LANG);
  noinfo.visible = false;
  // Faces count from 1 where LANG counts from 0: English is face 1, Thai face 2.
  noinfo.setFace(services.state.LANG + 1);
  for (SearchPanel* picker : {static_cast<SearchPanel*>(&popa), static_cast<SearchPanel*>(&popb)}) {
    // The slide is stopped before the position is set; one still running would move the picker
    // away from its parking place again.
    services.tween.kill(*picker);
    picker->y = kPickerParked;
    picker->visible = false;
    picker->stopKeys();
  }
  services.tween.kill(backbtn);
  // Starting from scale 0 lets openPicker grow the button in.
  backbtn.scaleX = backbtn.scaleY = 0;
  backbtn.visible = false;
  sending = false;
  popb.followClock();
  ClearBtn();
  HList.clear();
  UList.clear();
  AddList.clear();
  for (int s = kHabits; s <= kPending; ++s) rebuild(s);
  la.visible = true;
  ls.visible = true;
  showt();
}

// Brings the counts, the swipe cue and both locks in line with the lists and `sending`. Call it
// after changing any of these; rebuilding a strip does not do it.
void GiveHabitPopup::showt() {
  const float pt = services.layout.pt(theme::kHeadingPt), minPt = services.layout.pt(theme::kMinPt);
  art::fitText(t1, services.stage, std::to_string(HList.size()), pt, minPt);
  art::fitText(t2, services.stage, std::to_string(UList.size()), pt, minPt);
  art::fitText(t3, services.stage, std::to_string(AddList.size()), services.layout.pt(theme::kSmallPt), minPt);
  // The count follows the label's letters in either language.
  const ui::Node& label = *child("t3label")->child("label");
  const ui::Node& face = *label.faceNode(services.state.LANG + 1);
  // The count's box was drawn at -124, which is 464 - 124 = 340 right of the label's start.
  // Subtracting that puts the count 16 units after the text: a label 200 wide gives x = -124, so
  // the count starts at -248 = -464 + 200 + 16.
  t3.x = services.stage.textWidth(std::get<ui::Text>(face.content.front())) + 16 - (464 - 124);
  more.visible = AddList.size() > kSumInView;
  // A visible cover means locked. Combining needs at least one habit and one student, and neither
  // button may act while a send is out.
  la.visible = sending || HList.empty() || UList.empty();
  ls.visible = sending || AddList.empty();
}

// Returns the panel to its unpressed look without touching lists or open delete actions. The null
// tests let it run on nodes that have no highlight.
void GiveHabitPopup::ClearBtn() {
  for (int i = 0; i <= 4; ++i) {
    if (ui::Node* l = button(i).child("l")) l->alpha = 0;
  }
  if (ui::Node* l = backbtn.child("l")) l->alpha = 0;
  for (int s = kHabits; s <= kPending; ++s) {
    for (ui::Node* row : rows(s)) {
      if (ui::Node* l = row->child("l")) l->alpha = 0;
      if (RowDeleteAction* a = deleteAction(*row)) a->delbtn.alpha = 1;
    }
  }
  popa.ClearBtn();
  popb.ClearBtn();
}

void GiveHabitPopup::calse(const std::string& value) { popb.calse(value); }

// ---- Buttons ------------------------------------------------------------------------

void GiveHabitPopup::cdown(int number) {
  ClearBtn();
  // Held until the release, which compares the node under the finger with it.
  cobj = &button(number);
  services.overlays.Vibrate(0);
  if (ui::Node* l = cobj->child("l")) l->alpha = 0.2f;
  services.stage.addReleaseListener(this, [this, number](ui::PointerEvent& e) {
    services.stage.removeReleaseListener(this);
    ui::Node* pressed = cobj;
    cobj = nullptr;
    // The action runs on release, and only if the finger is still over the same button, so sliding
    // off cancels. A lock cover that appeared meanwhile is hit first and cancels too.
    if (pressed && within(services.stage.hitTest(e.stageX, e.stageY), *pressed)) {
      cdo(number);
    } else {
      ClearBtn();
    }
  });
}

void GiveHabitPopup::cdo(int number) {
  services.overlays.Vibrate(1);
  if (ui::Node* l = button(number).child("l")) l->alpha = 0;
  switch (number) {
    case 0:
      close();
      break;
    case 1:
      // The cover is tested again because cdo is public and can be reached without a press the
      // cover would have caught.
      if (!ls.visible) submithabit();
      break;
    case 2:
      if (!la.visible) combine();
      break;
    case 3:
      popb.INI();
      openPicker(popb);
      break;
    case 4:
      popa.INI();
      openPicker(popa);
      break;
    default:
      break;
  }
}

void GiveHabitPopup::close() {
  // Only pending entries are worth a question: habits and students chosen but not yet combined go
  // without one.
  if (AddList.empty()) return services.overlays.PopOff();
  const Alert& t = in(kDiscard, services.state.LANG);
  services.overlays.DIALOG_FUNC = "0→givehabitdiscard¦";
  services.overlays.DIALOG_OPTION(t.title, t.message, t.close,
                                  std::string(kDiscardOption[services.state.LANG == 1 ? 1 : 0]) + "|2");
}

void GiveHabitPopup::openPicker(ui::Node& picker) {
  picker.visible = true;
  // The picker may still be sliding away from a moment ago, and the end of that slide would hide
  // it again.
  services.tween.kill(picker);
  services.tween.to(picker, 30, To().y(kPickerShown), ui::Ease::QuintOut);
  backbtn.visible = true;
  services.tween.kill(backbtn);
  services.tween.to(backbtn, 30, To().scale(1), ui::Ease::QuintInOut);
}

void GiveHabitPopup::backbtndown() {
  services.overlays.Vibrate(0);
  ClearBtn();
  if (ui::Node* l = backbtn.child("l")) l->alpha = 0.2f;
  // Keyed by the back button, while cdown keys its listener by the panel, so neither replaces the
  // other.
  services.stage.addReleaseListener(&backbtn, [this](ui::PointerEvent& e) {
    services.stage.removeReleaseListener(&backbtn);
    if (within(services.stage.hitTest(e.stageX, e.stageY), backbtn)) {
      backbtnup();
    } else {
      ClearBtn();
    }
  });
}

void GiveHabitPopup::backbtnup() {
  services.overlays.Vibrate(1);
  ClearBtn();
  backbtndo();
}

// Also called after a successful scan, so it must cope with no picker being open.
void GiveHabitPopup::backbtndo() {
  bool any = false;
  for (SearchPanel* picker : {static_cast<SearchPanel*>(&popa), static_cast<SearchPanel*>(&popb)}) {
    if (!picker->visible) continue;
    any = true;
    picker->stopKeys();
    services.tween.kill(*picker);
    // The picker is hidden when the slide ends, not before, or the slide would not be seen. Until
    // then it still counts as open, and a second call just restarts the slide.
    services.tween.to(*picker, 30, To().y(kPickerParked), ui::Ease::QuintIn, 0, [picker] { picker->visible = false; });
  }
  // Nothing is open and the button is already gone, so there is nothing to animate.
  if (!any && !backbtn.visible) return;
  services.tween.kill(backbtn);
  services.tween.to(backbtn, 30, To().scale(0), ui::Ease::QuintIn, 0, [this] { backbtn.visible = false; });
}

// ---- Lists and strips ---------------------------------------------------------------

void GiveHabitPopup::combine() {
  // Three students and two habits make 3 x 2 = 6 pairs. The sources are emptied only after the
  // pairs are made, which also locks the combine button until new choices come.
  give::combine(UList, HList, AddList);
  UList.clear();
  HList.clear();
  rebuild(kPending);
  rebuild(kHabits);
  rebuild(kStudents);
  showt();
  // Must follow the rebuild, which gives the strip its new count and sends it back to the start;
  // this then brings the newest entries into view.
  strips_[kPending]->showEnd();
}

// Makes the card alone; rebuild adds the press area and delete action once the contents are in.
// The shadow reaches 5 units below the card, which is the 5 that rebuild takes off the height of
// the bounds.
ui::Node& GiveHabitPopup::newRow(int strip, int index, const char* kind, ui::Rect r) {
  ui::Node& row = holder(strip).make<HabitPiece>("row" + std::to_string(index), kind);
  row.addRect({r.x + 2, r.y + 5, r.w - 4, r.h}, theme::kShadow, theme::kCornerRadius);
  row.addRect(r, theme::kCard, theme::kCornerRadius);
  return row;
}

// Throws the rows away and draws them anew from the list, so pointers to rows or their parts are
// dead afterwards and open delete actions are lost.
void GiveHabitPopup::rebuild(int strip) {
  using namespace give_art;
  ui::Node& h = holder(strip);
  // A scroll still running on the holder would otherwise carry on with the new rows.
  services.tween.kill(h);
  h.removeChildren();
  const float minPt = services.layout.pt(theme::kMinPt);
  const bool buddhist = services.state.YEARTHAI == 1;
  auto photo = [&](ui::Node& row, const std::string& id, float height) {
    ui::Node& pf = photoHolder(row, 12, 10, height);
    services.images.show(*pf.child("imgplace"), PictureKind::StudentPhoto, id, kStudentRowPhotoBox.w,
                         kStudentRowPhotoBox.h, LoadStyle::Quiet);
  };
  auto fit = [&](ui::Node& row, const char* name, ui::Rect box, const std::string& value, float pt = theme::kSmallPt,
                 ui::Color color = theme::kText, ui::Align align = ui::Align::Left) {
    // The label takes the theme's size as it is, while the fitting needs it in the device's units,
    // as `minPt` already is.
    art::fitText(give_art::label(services.layout, row, name, box, pt, color, align), services.stage, value,
                 services.layout.pt(pt), minPt);
  };
  auto banner = [&](ui::Node& row, ui::Rect r, const std::string& category) {
    ui::Node& b = bannerHolder(row, "imgplace", r);
    services.images.show(b, PictureKind::HabitBanner, category, r.w, r.h, LoadStyle::Quiet);
  };
  size_t n = 0;
  if (strip == kHabits) {
    n = HList.size();
    for (size_t i = 0; i < n; ++i) {
      const give::Habit& item = HList[i];
      ui::Node& row = newRow(strip, static_cast<int>(i), "pophabitbox", {0, 0, kHabitRowW, kHabitRowH});
      row.x = kHabitPitch * static_cast<float>(i);
      // A band of the category's banner, then the habit's text and its date on lines of their own.
      banner(row, {10, 8, kHabitRowW - 20, 44}, item.bgid);
      fit(row, "t1", {16, 54, kHabitRowW - 32, 50}, item.habitname);
      fit(row, "t2", {16, 102, kHabitRowW - 32, 44}, give::shownDate(item.datetime, buddhist, false), theme::kMinPt,
          theme::kTextMuted);
    }
  } else if (strip == kStudents) {
    n = UList.size();
    for (size_t i = 0; i < n; ++i) {
      const give::Student& s = UList[i];
      ui::Node& row = newRow(strip, static_cast<int>(i), "popuserbox", {0, 0, kUserRowW, kUserRowH});
      row.x = kUserPitch * static_cast<float>(i);
      // 130 high leaves 10 units above and below. At 110 : 155 the photo is about 92 wide and ends
      // near 104, clear of the names at 120.
      photo(row, s.user, kUserRowH - 20);
      fit(row, "t1", {120, 14, kUserRowW - 134, 62}, s.nameTh);
      fit(row, "t2", {120, 76, kUserRowW - 134, 62}, s.nameEn, theme::kSmallPt, theme::kTextMuted);
    }
  } else {
    n = AddList.size();
    for (size_t i = 0; i < n; ++i) {
      const give::Entry& e = AddList[i];
      ui::Node& row = newRow(strip, static_cast<int>(i), "pophabitboxsum", {0, 0, kSumRowW, kSumRowH});
      row.y = kSumPitch * static_cast<float>(i);
      photo(row, e.student.user, kSumRowH - 20);
      // The names beside the photo; the habit's banner and date above its text, which has the
      // rest of the row's width.
      fit(row, "t1", {118, 10, 230, 60}, e.student.nameTh);
      fit(row, "t2", {118, 70, 230, 60}, e.student.nameEn, theme::kSmallPt, theme::kTextMuted);
      // The habit's part has its own origin at 360, so its text, 928 - 372 = 556 wide, ends at
      // 916, 12 short of the card's edge. It is untouchable so that presses reach the row.
      auto& box = row.make<HabitPiece>("box", "pophabitbox");
      box.x = 360;
      box.touchable = false;
      banner(box, {0, 14, 240, 44}, e.habit.bgid);
      fit(box, "t1", {0, 64, kSumRowW - 372, 66}, e.habit.habitname);
      // Starts 10 units after the banner, which ends at 360 + 240 = 600, and ends at the same 916
      // as the text below.
      fit(row, "t3", {610, 4, kSumRowW - 622, 60},
          give::shownDate(e.habit.datetime, buddhist, true) + " " + give::shownTime(e.habit.datetime), theme::kMinPt,
          theme::kTextMuted, ui::Align::Right);
    }
  }
  const std::vector<ui::Node*> all = rows(strip);
  for (size_t i = 0; i < all.size(); ++i) {
    ui::Node& row = *all[i];
    const ui::Rect r = row.contentBounds();
    // The student rows take the habit rows' height here; both are 150, and changing one of them
    // means changing this too.
    rowPress(services.layout, row, {0, 0, r.w - 4, strip == kPending ? kSumRowH : kHabitRowH});
    // As high as the card, or a finger's height if that is more. For a 140 high entry and a
    // minimum of 160, the size is 160 and y = 70 - 80 = -10, so it stays centred on the row.
    const float size = std::max(r.h - 5, services.layout.minTarget());
    auto& action = row.make<RowDeleteAction>(services.tween, size);
    action.x = r.w - 4;
    action.y = (r.h - 5) / 2 - size / 2;
    ui::Node& inside = action.delbtn.addNode("inside");
    inside.touchable = false;
    const int index = static_cast<int>(i);
    // The index is fixed when the row is built, so a changed list must be rebuilt before the next
    // press or the handler would name another element. `row` owns the node that holds this handler
    // and so outlives it.
    row.child("cdarea")->onPress = [this, strip, index, &row](ui::PointerEvent& ev) {
      rowDown(strip, ev, index, row.child("cdarea"));
    };
    action.delbtn.onPress = [this, strip, index, &action](ui::PointerEvent& ev) {
      rowDown(strip, ev, index, &action.delbtn);
    };
  }
  strips_[strip]->count = static_cast<int>(n);
  strips_[strip]->reset();
  if (strip == kPending) noinfo.visible = AddList.empty();
}

// These three redraw a strip from its list; counts and locks need showt as well.
void GiveHabitPopup::showH() { rebuild(kHabits); }
void GiveHabitPopup::showU() { rebuild(kStudents); }
void GiveHabitPopup::showAdd() { rebuild(kPending); }

void GiveHabitPopup::rowDown(int strip, ui::PointerEvent& event, int index, ui::Node* element) {
  services.overlays.Vibrate(0);
  ClearBtn();
  const std::vector<ui::Node*> all = rows(strip);
  if (index >= 0 && index < static_cast<int>(all.size())) {
    RowDeleteAction* action = deleteAction(*all[index]);
    // The delete button shows a press by fading itself, the rest of the row by its highlight.
    // ClearBtn undoes both.
    if (action && element == &action->delbtn) {
      action->delbtn.alpha = 0.4f;
    } else if (ui::Node* l = all[index]->child("l")) {
      l->alpha = 0.2f;
    }
  }
  // What the press becomes is settled by the strip, which reports a tap through onTap to rowTap.
  strips_[strip]->press(event, index, element);
}

// An index that matches no row, such as -1, closes them all.
void GiveHabitPopup::Clearaddon(int strip, int index) {
  const std::vector<ui::Node*> all = rows(strip);
  for (size_t i = 0; i < all.size(); ++i) {
    if (static_cast<int>(i) == index) continue;
    if (RowDeleteAction* a = deleteAction(*all[i])) a->close();
  }
}

void GiveHabitPopup::rowTap(int strip, int index, ui::Node* element) {
  const std::vector<ui::Node*> all = rows(strip);
  if (index < 0 || index >= static_cast<int>(all.size())) return;
  services.overlays.Vibrate(1);
  RowDeleteAction* action = deleteAction(*all[index]);
  // The element tells a tap on the delete button from one on the row. After the rebuild `all`,
  // `action` and `element` point at removed nodes, hence the return straight after.
  if (action && element == &action->delbtn) {
    DelObj(strip, index);
    showt();
    rebuild(strip);
    strips_[strip]->settle();
    return;
  }
  // Closing the others first keeps at most one row of the strip offering its delete button.
  Clearaddon(strip, index);
  if (!action) return;
  if (action->state() == RowDeleteAction::State::Closed) {
    action->open();
  } else {
    action->close();
  }
}

// Changes the list alone; the caller refreshes counts and rows. An index outside the list removes
// nothing.
void GiveHabitPopup::DelObj(int strip, int index) {
  auto erase = [index](auto& list) {
    if (index >= 0 && index < static_cast<int>(list.size())) list.erase(list.begin() + index);
  };
  if (strip == kHabits) erase(HList);
  if (strip == kStudents) erase(UList);
  if (strip == kPending) erase(AddList);
}

// ---- Sending --------------------------------------------------------------------------

void GiveHabitPopup::submithabit() {
  if (AddList.empty() || sending) return;
  // Set before showt so that both covers come down while the request is out; the test above turns
  // a second call away.
  sending = true;
  const bool th = services.state.LANG == 1;
  services.overlays.DIALOG_LOADING(th ? "กำลังบันทึก" : "Uploading", th ? "กรุณารอสักครู่" : "Please wait");
  showt();
  services.link.NETCheck();
  // The whole pending list travels as one value in a single request. A reply goes to
  // submithabitcomplete, a failed connection to unreachedSend.
  services.link.postCore(
      kSendMode, {{"val", give::submitValue(AddList)}}, [this](const wire::Form& reply) { submithabitcomplete(reply); },
      [this](int) { unreachedSend(); });
}

void GiveHabitPopup::submithabitcomplete(const wire::Form& reply) {
  services.link.NETUncheck();
  services.overlays.DIALOG_UNLOADING();
  // Cleared before the reply is judged, because failedSend calls showt, which would otherwise keep
  // the buttons locked.
  sending = false;
  // The school answers the number of records it stored; "-1" when it refused them all.
  const std::string& ret = reply["ret"];
  // An empty answer counts as a refusal too. A reply such as "3" passes, closes the panel and
  // refreshes the habit screen behind it.
  if (ret.empty() || ret == "-1") return failedSend();
  services.overlays.PopOff();
  habits.refreshSilently();
}

// The link has closed the progress dialog and said so; the entries stay for another try.
void GiveHabitPopup::unreachedSend() {
  services.overlays.ReloadHide();
  sending = false;
  showt();
}

// AddList is left as it was, so showt unlocks the send button and the user can delete the
// offending entries and try again.
void GiveHabitPopup::failedSend() {
  showt();
  services.overlays.Vibrate(2);
  const Alert& t = in(kNotSaved, services.state.LANG);
  services.overlays.DIALOG_SHOW(t.title, t.message, t.close);
}

// ---- Scanned student ------------------------------------------------------------------

void GiveHabitPopup::habitqrcomplete(const wire::Form& reply) {
  services.overlays.Vibrate(2);
  const std::string& qr = reply["QR"];
  const give::StudentRecord s = give::studentRecord(qr);
  // Three ways to fail share one message: no value, the "-1" answer, and a record without an ID.
  if (qr.empty() || qr == "-1" || s.id.empty()) {
    const Alert& t = in(kUnknownCode, services.state.LANG);
    services.overlays.DIALOG_SHOW(t.title, t.message, t.close);
    return;
  }
  // The list keeps the ID and the two first names; surname, number and class serve the message
  // below and are not stored. False means the ID is already chosen, and the panel stays as it is.
  if (!give::addStudent(UList, {s.id, s.firstTh, s.firstEn})) {
    const Alert& t = in(kDuplicated, services.state.LANG);
    services.overlays.DIALOG_SHOW(t.title, t.message, t.close);
    return;
  }
  showt();
  showU();
  // An open picker would hide the strip the student was just added to.
  backbtndo();
  if (services.state.LANG == 1) {
    services.overlays.DIALOG_SHOW("เพิ่มรหัส " + s.id + " สำเร็จแล้ว!",
                                  s.firstTh + " " + s.lastTh + " เลขที่ " + s.number + " " + s.cls + "/" + s.room,
                                  "ตกลง");
  } else {
    // The English message passes the class through findclass, while the Thai one shows it as
    // received.
    services.overlays.DIALOG_SHOW(
        "Add ID " + s.id + " Success!",
        s.firstEn + " " + s.lastEn + " No." + s.number + " " + give::findclass(s.cls, 0) + "/" + s.room, "OK");
  }
}

}  // namespace kelo
