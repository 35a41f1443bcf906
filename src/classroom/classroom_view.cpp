// ClassroomView: the panel's build for one classroom, its staff rows and the day list's arrival.
#include "classroom/classroom_view.h"

#include <algorithm>

#include "classroom/classroom.h"
#include "classroom/classroom_art.h"
#include "classroom/classroom_day_list.h"
#include "classroom/classroom_register.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

namespace reg = classroom_register;

// Builds the classroom panel and stacks its parts. INI picks the record at the screen's CRmode,
// fills the texts and staff rows, makes a new day list and then calls layout, which works
// downwards from the card's top and sizes the mask, card and touch area from the list's height.
// layout reads the visible flags of swbtn, the staff rows and empty, so those must be settled
// first. tmpse holds the index of the last classroom whose list was dropped in, which tells a
// change of classroom from a rebuild of the same one.
constexpr float kStaffPhotoW = kPickerRowPhotoBox.w;
constexpr float kStaffPhotoH = kPickerRowPhotoBox.h;
constexpr float kRowWidth = 1000;
constexpr float kListGap = 20;  // below the list, inside the clipping box

}  // namespace

// A row starts hidden with empty text boxes: place gives the boxes their size, and INI shows the
// row only when the record names a staff member.
StaffRow::StaffRow(const ClassroomServices& given, std::string rowName)
    : ui::Node(std::move(rowName)),
      back(addNode("back")),
      pf(addNode("pf")),
      imgplace(pf.addNode("imgplace")),
      loadshow(classroom_art::spinner(pf, given.timers, kStaffPhotoW / 2, kStaffPhotoH / 2, 1.6f)),
      t1(classroom_art::text(*this, "t1", {}, 38, theme::kText, ui::Align::Left, ui::FontRole::Bold)),
      t2(classroom_art::text(*this, "t2", {}, 30, theme::kTextMuted)),
      services(given) {
  pf.touchable = false;
  loadshow.visible = false;
  visible = false;
}

void StaffRow::place(float width, float height, float bodySize, float smallSize, bool alternative) {
  // The faces are drawn on the first call and kept; later calls only choose between face 1 and
  // face 2.
  if (back.faceCount() == 0) classroom_art::drawStaffRowBack(back, width, height);
  back.setFace(alternative ? 2 : 1);
  pf.x = -width / 2 + 24;
  pf.y = (height - kStaffPhotoH) / 2;
  pf.clearContent();
  pf.addRect({0, 0, kStaffPhotoW, kStaffPhotoH}, theme::kDivider, 12);
  // Texts start 28 after the photo and end 24 before the row's right edge, so a wider photo
  // narrows them.
  const float x = -width / 2 + 24 + kStaffPhotoW + 28;
  art::restyle(t1, {x, 8, width / 2 - 24 - x, height / 2 - 4}, bodySize);
  art::restyle(t2, {x, height / 2, width / 2 - 24 - x, height / 2 - 8}, smallSize);
}

void StaffRow::PFLoad(const std::string& id) {
  services.images.show(imgplace, PictureKind::StaffPhoto, id, kStaffPhotoW, kStaffPhotoH, LoadStyle::Indicator,
                       &loadshow);
}

ClassroomView::ClassroomView(const ClassroomServices& given, Classroom& screen)
    : ui::Node("classroom"),
      darea(addNode("darea")),
      header(addNode("header")),
      pb(header.addNode("pb")),
      imgplace(pb.addNode("imgplace")),
      imgplacetmp(pb.addNode("imgplacetmp")),
      loadshow(classroom_art::spinner(*this, given.timers, 0, kHeaderH / 2, 3)),
      pbbtn(addNode("pbbtn")),
      card(addNode("card")),
      t1(classroom_art::text(*this, "t1", {}, 54, theme::kText, ui::Align::Left, ui::FontRole::Bold)),
      t2(classroom_art::text(*this, "t2", {}, 30, theme::kTextMuted, ui::Align::Right)),
      t3(classroom_art::text(*this, "t3", {}, 30, theme::kTextMuted)),
      swbtn(addNode("swbtn")),
      mt1(make<StaffRow>(given, "mt1")),
      mt2(make<StaffRow>(given, "mt2")),
      listplace(addNode("listplace")),
      maskbox(addNode("maskbox")),
      empty(addNode("empty")),
      services(given),
      screen_(screen) {
  header.touchable = false;
  card.touchable = false;
  maskbox.visible = false;
  maskbox.touchable = false;
  loadshow.visible = false;
  empty.touchable = false;
  empty.visible = false;
  swbtn.visible = false;
  // The header picture's box is centred on the picture's origin.
  pb.y = 150;
}

// INI empties listplace before adding a list, so the first child is the only one. The result is
// null when there is no classroom, and a pointer kept across INI would point at a destroyed list.
classlistbox* ClassroomView::dayList() const {
  return listplace.children().empty() ? nullptr : dynamic_cast<classlistbox*>(listplace.children().front().get());
}

// Without a day list this is just the gap of 20 below listplace.
float ClassroomView::contentBottom() const {
  const classlistbox* list = dayList();
  return listplace.y + (list ? list->listHeight() : 0) + kListGap;
}

void ClassroomView::CloseAllLight() {
  pbbtn.alpha = 0.8f;
  swbtn.alpha = 1;
  if (classlistbox* list = dayList()) list->calbtn.alpha = 0.8f;
}

// Can be run again on the same build: drawn content is cleared and the masks are replaced. It
// reads the list's height but not its y, so a list still sliding in does not disturb the result.
void ClassroomView::layout() {
  const classroom_art::Type type = screen_.type();
  // Half the screen width in panel units, but at least 520. A W of 1500 with a MUL of 1 gives 750,
  // while 800 gives 400 and is raised to 520. A MUL of zero or less counts as 1, which avoids a
  // division by zero.
  const float stageHalf =
      std::max(kHalfWidth, services.state.W / (services.state.MUL > 0 ? services.state.MUL : 1) / 2);
  // The picture shows across the whole screen width, down to the card.
  auto clip = std::make_unique<ui::Node>("m");
  // The picture reaches down to 560 and the card starts at 500, so the two overlap by 60.
  clip->addRect({-stageHalf, 0, 2 * stageHalf, kHeaderH}, theme::kCard);
  header.setMask(std::move(clip));
  header.clearContent();
  header.addRect({-stageHalf, 0, 2 * stageHalf, kHeaderH}, ui::Color::rgb(0x8E2C2C));

  classroom_art::drawCameraButton(pbbtn, type.target);
  pbbtn.x = kHalfWidth - 24 - type.target / 2;
  pbbtn.y = kCardTop - 20 - type.target / 2;

  const float left = -kHalfWidth + 40;
  const float lineH = type.title * 1.45f;
  // The title is 960 wide, or 710 beside the switch button. It then ends at 230, and the button,
  // 230 wide and centred on 365, starts at 250.
  art::restyle(t1, {left, kCardTop + 24, 2 * kHalfWidth - 80 - (swbtn.visible ? 250 : 0), lineH}, type.title);
  const float secondY = kCardTop + 24 + lineH;
  const float secondH = type.small * 1.6f;
  art::restyle(t3, {left, secondY, kHalfWidth, secondH}, type.small);
  art::restyle(t2, {0, secondY, kHalfWidth - 40, secondH}, type.small);
  swbtn.x = kHalfWidth - 40 - 115;
  swbtn.y = kCardTop + 24 + lineH / 2;
  classroom_art::drawSwitchButton(swbtn, type, 230);
  // The label is made anew on each run, so the old one must go first or labels would pile up.
  swbtn.removeChildren();
  classroom_art::bilingual(swbtn, "label", "Classroom", "ห้องเรียน", {-60, -type.target / 2, 170, type.target},
                           type.small, theme::kPrimaryDark, ui::Align::Center);
  classroom_art::showLanguage(swbtn, services.state.LANG);

  float y = secondY + secondH + 24;
  const float staffH = std::max(kStaffPhotoH + 16, type.target);
  for (StaffRow* row : {&mt1, &mt2}) {
    // A hidden staff row takes no space, so the next row and the list move up by its height and
    // gap.
    if (!row->visible) continue;
    row->y = y;
    y += staffH + 16;
  }
  listplace.y = y;

  const classlistbox* list = dayList();
  const float listH = list ? list->listHeight() : 0;
  // The clipping box: header, rows and end cap, and a small gap below.
  maskbox.clearContent();
  maskbox.addRect({-kRowWidth / 2, 0, kRowWidth, listH + kListGap}, theme::kCard);
  // setMask takes ownership of its node, so the mask is a second node with the same rectangle as
  // maskbox. It starts at the holder's y of 0 and hides a list that is still above it.
  auto m = std::make_unique<ui::Node>("m");
  m->addRect({-kRowWidth / 2, 0, kRowWidth, listH + kListGap}, theme::kCard);
  listplace.setMask(std::move(m));
  maskbox.y = listplace.y;

  empty.y = listplace.y;
  // With no classroom the card ends 40 below the message; otherwise it ends with the list's
  // content.
  classroom_art::drawCard(card, kCardTop, empty.visible ? listplace.y + type.target + 40 : contentBottom(), kHalfWidth);
  darea.clearContent();
  darea.addRect({-stageHalf, 0, 2 * stageHalf, contentBottom()}, ui::Color::rgb(0xFFFFFF, 0));
}

void ClassroomView::INI(const std::vector<std::string>& list, const std::vector<std::string>& val) {
  const int s = screen_.CRmode;
  const classroom_art::Type type = screen_.type();
  // reg::at gives "" for an index past the end, and a negative CRmode becomes a huge index. Both
  // therefore end as no classroom, like an empty id or "-1".
  const std::vector<std::string> room = wire::split(reg::at(list, static_cast<size_t>(s)), wire::kField);
  const bool hasRoom = !reg::at(room, 0).empty() && reg::at(room, 0) != "-1";

  // 1. Staff rows hidden; the second takes its alternative look.
  mt1.visible = false;
  mt2.visible = false;
  // The height uses the same expression as staffH in layout, which spaces the rows; change both
  // together.
  mt1.place(kRowWidth, std::max(kStaffPhotoH + 16, type.target), type.body, type.small, false);
  mt2.place(kRowWidth, std::max(kStaffPhotoH + 16, type.target), type.body, type.small, true);
  // 2.
  VAL = val;
  // Set before CRPBLoad, which is given no name. Uploads under way also compare the name they were
  // sent for with this one.
  screen_.classroomname = hasRoom ? reg::at(room, 0) : std::string();
  if (hasRoom) screen_.CRPBLoad();
  // 3. Header texts and the staff members that are present.
  art::setText(t1, hasRoom ? reg::at(room, 1) : std::string(services.state.LANG == 1 ? "ไม่มีห้องเรียน" : "No classroom"));
  art::setText(t3, hasRoom ? reg::at(room, 2) : std::string());
  const std::string count = reg::at(room, 3);
  art::setText(t2, !hasRoom                   ? std::string()
                   : services.state.LANG == 1 ? "นักเรียน " + count + " คน"
                                              : count + " Students");
  StaffRow* rows[] = {&mt1, &mt2};
  for (size_t k = 0; k < 2; ++k) {
    // Fields 4 and 5 hold the two staff members. An empty field or an empty id leaves the row
    // hidden, and a filled one has three parts, so indexes 1 and 2 exist.
    const std::vector<std::string> staff = reg::staff(reg::at(room, 4 + k));
    if (staff.empty() || staff[0].empty()) continue;
    rows[k]->visible = true;
    rows[k]->PFLoad(staff[0]);
    art::setText(rows[k]->t1, staff[1]);
    art::setText(rows[k]->t2, staff[2]);
  }
  // Must be settled before layout, which shortens the title when the button shows.
  swbtn.visible = hasRoom && list.size() > 1;
  // 4.
  CloseAllLight();
  // 5. The day list of this classroom.
  listplace.removeChildren();
  empty.removeChildren();
  empty.visible = !hasRoom;
  if (hasRoom) {
    classlistbox& box = listplace.make<classlistbox>(services, screen_);
    // tmpse remembers one classroom only: going from 0 to 1 and back to 0 returns to today each
    // time, while a rebuild of 0 keeps the chosen day. Clearing CRinval has to come before
    // box.INI, which fills in today.
    if (s != tmpse) {
      // A classroom shown for the first time starts on today.
      screen_.CRinval.clear();
      const std::vector<std::string> range =
          wire::split(reg::at(screen_.classroomrange, static_cast<size_t>(s)), wire::kField);
      screen_.CRseDRF = reg::at(range, 0) + "-00-00";
      screen_.CRseDRT = plainDate(screen_.today()) + "-00-00";
    }
    box.INI(reg::at(VAL, static_cast<size_t>(s)));
    // Called after box.INI, because the rows do not exist before it.
    screen_.wireList(box);
  } else {
    classroom_art::bilingual(empty, "txt", "No classroom is linked to this account", "บัญชีนี้ยังไม่มีห้องเรียน",
                             {-kHalfWidth + 40, 0, 2 * kHalfWidth - 80, type.target}, type.body, theme::kTextMuted,
                             ui::Align::Center, ui::FontRole::Regular);
    classroom_art::showLanguage(empty, services.state.LANG);
  }
  layout();
  // 6. The first build of a classroom: the list drops into place.
  classlistbox* box = dayList();
  // tmpse is updated only here, since the day reset above needs its old value too. A build without
  // a classroom leaves it unchanged.
  if (box && s != tmpse) {
    const float place = 0;
    // The list starts one full height above its place, so a list 616 tall starts at -616, wholly
    // outside the mask, and slides down to 0.
    box->y = place - box->listHeight();
    ui::Props to;
    to.y = place;
    services.tween.to(*box, 120, to, ui::Ease::QuintOut, 30);
    tmpse = s;
  }
}

}  // namespace kelo
