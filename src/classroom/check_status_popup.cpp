// CheckStatusPopup: its build, the opening for a row, the press and release rules and mode 7001.
#include "classroom/check_status_popup.h"

#include "classroom/classroom.h"
#include "classroom/classroom_register.h"
#include "classroom/classroom_row.h"
#include "platform/platform.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/overlays.h"
#include "shell/theme.h"

namespace kelo {
namespace {

namespace reg = classroom_register;
using classroom_art::kStatusCount;

}  // namespace

// The spinner takes its timers from the constructor argument, because the services member is
// declared after the nodes and is not yet initialised at that point.
CheckStatusPopup::CheckStatusPopup(const ClassroomServices& given, Link& serverLink, Overlays& shellOverlays,
                                   Classroom& screen)
    : PopContent("checkstatus"),
      darea(addNode("darea")),
      pf(addNode("pf")),
      imgplace(pf.addNode("imgplace")),
      loadshow(classroom_art::spinner(pf, given.timers, kCheckStatusPhotoBox.w / 2, kCheckStatusPhotoBox.h / 2, 3)),
      nameshow(classroom_art::text(*this, "nameshow", {}, 54, theme::kText, ui::Align::Left, ui::FontRole::Bold)),
      idshow(classroom_art::text(*this, "idshow", {}, 38, theme::kTextMuted)),
      timeshow(classroom_art::text(*this, "timeshow", {}, 38, theme::kText)),
      ls(addNode("ls")),
      services(given),
      link(serverLink),
      overlays(shellOverlays),
      screen_(screen) {
  // The two faces carry the English and the Thai artwork: build() draws language 0 into face 1 and
  // language 1 into face 2.
  addFace();
  addFace();
  pf.touchable = false;
  ls.touchable = false;
  for (int i = 0; i < kStatusCount; ++i) l_[i] = &addNode(classroom_art::numbered("l", i));
  // The loop index is captured by value, so b_[i] reports status code i for as long as the popup
  // lives.
  for (int i = 0; i < kStatusCount; ++i) {
    b_[i] = &addNode(classroom_art::numbered("b", i));
    b_[i]->onPress = [this, i](ui::PointerEvent&) { statusDown(i); };
    b_[i]->onRelease = [this, i](ui::PointerEvent&) { statusUp(i); };
  }
  // The command numbers follow the press areas in build(): 0 closes, 1 confirms, 2 clears.
  for (int n = 0; n < 3; ++n) {
    c_[n] = &addNode(classroom_art::numbered("c", n));
    c_[n]->onPress = [this, n](ui::PointerEvent&) { commandDown(n); };
    c_[n]->onRelease = [this, n](ui::PointerEvent&) { commandUp(n); };
  }
  darea.onPress = [](ui::PointerEvent&) {};
  darea.onRelease = [this](ui::PointerEvent&) { ClearBtn(); };
}

// Lays the popup out for the screen's current type scale. It can run again on the same nodes, so
// contents are cleared before they are redrawn.
void CheckStatusPopup::build() {
  const classroom_art::Type& type = screen_.type();
  const classroom_art::PopupGeometry g = classroom_art::popupGeometry(type);
  darea.clearContent();
  darea.addRect({-g.width / 2, g.top, g.width, g.height}, ui::Color::rgb(0xFFFFFF, 0));
  for (int lang = 0; lang < 2; ++lang) classroom_art::drawPopupFace(*faceNode(lang + 1), g, type, lang);
  pf.x = g.photo.x;
  pf.y = g.photo.y;
  const float textX = g.photo.x + g.photo.w + 40;
  const float textW = g.width / 2 - 24 - type.target - textX;
  // Changes the box and size of the text run made in the constructor and leaves its string alone.
  // The node must already hold one content item, because content[0] is read without a check.
  auto restyle = [](ui::Node& n, ui::Rect box, float size) {
    if (auto* t = std::get_if<ui::Text>(&n.content[0])) {
      t->box = box;
      t->size = size;
      t->wrap = true;
    }
  };
  // The three texts stack by multiples of the type scale. With top -700, title 54 and body 38, the
  // name fills -652 to -511.6, the id starts at -506.2 and the time at -445.4.
  restyle(nameshow, {textX, g.top + 48, textW + type.target, type.title * 2.6f}, type.title);
  restyle(idshow, {textX, g.top + 48 + type.title * 2.7f, g.width / 2 - 40 - textX, type.body * 1.5f}, type.body);
  restyle(timeshow,
          {textX, g.top + 48 + type.title * 2.7f + type.body * 1.6f, g.width / 2 - 40 - textX, type.body * 2.8f},
          type.body);
  ls.removeChildren();
  ls.clearContent();
  while (ls.faceCount() < 2) ls.addFace();
  for (int lang = 0; lang < 2; ++lang) {
    ui::Node& face = *ls.faceNode(lang + 1);
    face.clearContent();
    face.addText(lang == 1 ? "แตะสถานะเพื่อเลือก" : "Tap a status to choose it", g.prompt, type.small, theme::kPrimary,
                 ui::Align::Left, ui::FontRole::Bold);
  }
  for (int i = 0; i < kStatusCount; ++i) {
    ui::Node& mark = *l_[i];
    if (mark.faceCount() == 0) classroom_art::drawStatusMark(mark, i, g.status[i], type);
    classroom_art::drawPressArea(*b_[i], g.status[i], g.status[i].h / 2);
  }
  classroom_art::drawPressArea(*c_[0], g.close, g.close.w / 2);
  classroom_art::drawPressArea(*c_[1], g.confirm, g.confirm.h / 2);
  classroom_art::drawPressArea(*c_[2], g.clear, g.clear.h / 2);
  // Remembered so that ini() rebuilds only when the body size has changed.
  builtFor_ = type.body;
}

// Brings the popup back to nothing chosen: all marks are shown, so chosen() gives -1. builtFor_
// starts at 0, which makes the first call build the artwork.
void CheckStatusPopup::ini() {
  if (builtFor_ != screen_.type().body) build();
  classroom_art::showLanguage(*this, services.state.LANG);
  ClearBtn();
  loadshow.visible = false;
  ls.visible = true;
  for (ui::Node* mark : l_) mark->visible = true;
}

// Forgets the pending press as well as its highlight, so a release that follows finds no match and
// does nothing.
void CheckStatusPopup::ClearBtn() {
  for (ui::Node* n : b_) n->alpha = 0;
  for (ui::Node* n : c_) n->alpha = 0;
  cobj = nullptr;
  bobj = nullptr;
}

// ini() shows all marks again, so the mark of the recorded status has to be hidden after it has
// run, never before.
void CheckStatusPopup::openFor(const crlistbox& row, const std::string& day) {
  const std::vector<std::string> record = reg::dayRecord(row.t, day);
  overlays.PopOn(1);
  const std::string& id = reg::at(row.record, reg::kId);
  PFLoad(id);
  // The student's whole name in the screen's language.
  const bool th = services.state.LANG == 1;
  art::setText(nameshow, th ? reg::at(row.record, reg::kFirstTh) + " " + reg::at(row.record, reg::kLastTh)
                            : reg::at(row.record, reg::kFirstEn) + " " + reg::at(row.record, reg::kLastEn));
  art::setText(idshow, id + (th ? " เลขที่ " : " No.") + reg::at(row.record, reg::kNumber));
  std::string when = reg::slashDate(day);
  // Reset first, so a student without a record does not inherit the status of the row opened
  // before.
  recorded_ = -1;
  if (!record.empty()) {
    when += " " + reg::at(record, 1);
    recorded_ = reg::status(record);
    // The status is an index into l_, hence the test for a negative one. Hiding the mark is what
    // makes the status count as chosen.
    if (recorded_ >= 0) l_[recorded_]->visible = false;
  }
  art::setText(timeshow, when);
  // Kept for Senddata, which runs later, when a command button is released.
  idse = id;
  dse = day;
}

// Empties the holder first, so the previous student's photo is not left under the new one while it
// loads.
void CheckStatusPopup::PFLoad(const std::string& id) {
  imgplace.removeChildren();
  imgplace.clearContent();
  services.images.show(imgplace, PictureKind::StudentPhoto, id, kCheckStatusPhotoBox.w, kCheckStatusPhotoBox.h,
                       LoadStyle::Indicator, &loadshow);
}

int CheckStatusPopup::chosen() const {
  // A mark is the look of a status not chosen, so the hidden one is the choice: with only l_[2]
  // hidden the result is 2.
  for (int i = 0; i < kStatusCount; ++i) {
    if (!l_[i]->visible) return i;
  }
  return -1;
}

// The status already chosen ignores the press, so tapping it again does not undo the choice.
void CheckStatusPopup::statusDown(int code) {
  if (!l_[code]->visible) return;
  ClearBtn();
  bobj = b_[code];
  overlays.Vibrate(0);
  b_[code]->alpha = 0.2f;
}

// Accepts the release only on the button that took the press. The choice stays on the popup;
// nothing is sent until the confirm button.
void CheckStatusPopup::statusUp(int code) {
  if (bobj != b_[code] || !l_[code]->visible) {
    ClearBtn();
    return;
  }
  ls.visible = false;
  overlays.Vibrate(1);
  b_[code]->alpha = 0;
  bobj = nullptr;
  // All marks come back before the new one is hidden, which keeps at most one status chosen.
  for (ui::Node* mark : l_) mark->visible = true;
  l_[code]->visible = false;
}

void CheckStatusPopup::commandDown(int n) {
  // Must come before the next lines, as it would wipe the new press and its highlight.
  ClearBtn();
  cobj = c_[n];
  overlays.Vibrate(0);
  c_[n]->alpha = 0.2f;
}

// An accepted release closes the popup whichever command it was, and the close button does nothing
// more.
void CheckStatusPopup::commandUp(int n) {
  if (cobj != c_[n]) {
    ClearBtn();
    return;
  }
  overlays.Vibrate(1);
  c_[n]->alpha = 0;
  cobj = nullptr;
  // A status left as the server has it is not sent again.
  if (n == 2) {
    // With no recorded status there is nothing to clear, so no request goes out.
    if (recorded_ >= 0) Senddata(-1);
  } else if (n == 1) {
    const int code = chosen();
    // With status 2 recorded, confirming 2 sends nothing and confirming 3 sends 3. Confirming with
    // no choice gives -1 and must not be sent, because -1 would clear the record.
    if (code >= 0 && code != recorded_) Senddata(code);
  }
  overlays.PopOff();
}

// The value is put together at the call, so opening the popup for another student does not change
// a request already under way.
void CheckStatusPopup::Senddata(int status) {
  link.postCore(
      7001, {{"val", idse + "|" + dse + "|" + std::to_string(status)}},
      [this](const wire::Form&) { Senddatacomplete(); },
      // The register still shows what the server has; the teacher learns the change was lost.
      [this](int) { overlays.DIALOG_NOTSAVED(); });
}

void CheckStatusPopup::Senddatacomplete() {
  // The value 2 makes CRRUN redraw the panel where it stands instead of sliding it in again.
  screen_.classroomreload = 2;
  screen_.CRonline();
}

}  // namespace kelo
