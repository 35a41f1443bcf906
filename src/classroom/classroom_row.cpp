// crlistbox: the student row's artwork, photo and badge.
#include "classroom/classroom_row.h"

#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Lays out one student row around x = 0 and fills in its photo and status badge. Positions are
// worked out once, in the constructor, from the given width and height, so a new size needs a new
// row. PFLoad and showStatus change the content later, and shownStatus reads the status back from
// the badge's visible marks, not from a stored code.
constexpr float kPhotoW = kStudentRowPhotoBox.w;
constexpr float kPhotoH = kStudentRowPhotoBox.h;
constexpr float kBadgeR = 24;

}  // namespace

// Across a width of 1000, t1 runs from -492 to -400, the photo starts at -390, t3 runs from -250
// to 80 and t4 from 90 to 480. In the lower half t5 ends at 220, 20 short of t2.
crlistbox::crlistbox(const ClassroomServices& given, float width, float height, const classroom_art::Type& type)
    : ui::Node("row"),
      cdarea(addNode("cdarea")),
      pf(addNode("pf")),
      imgplace(pf.addNode("imgplace")),
      loadshow(classroom_art::spinner(pf, given.timers, kPhotoW / 2, kPhotoH / 2, 1.6f)),
      sta(pf.addNode("sta")),
      t1(classroom_art::text(*this, "t1", {-width / 2 + 8, 0, 92, height}, type.body, theme::kPrimary,
                             ui::Align::Center, ui::FontRole::Bold)),
      t2(classroom_art::text(*this, "t2", {width / 2 - 260, height / 2, 240, height / 2 - 8}, type.small,
                             theme::kTextMuted, ui::Align::Right)),
      t3(art::body(classroom_art::text(*this, "t3", {-width / 2 + 250, 8, 330, height / 2 - 4}, type.body, theme::kText,
                                       ui::Align::Left, ui::FontRole::Bold))),
      t4(art::body(classroom_art::text(*this, "t4", {-width / 2 + 590, 8, width - 610, height / 2 - 4}, type.body,
                                       theme::kText, ui::Align::Left, ui::FontRole::Bold))),
      t5(classroom_art::text(*this, "t5", {-width / 2 + 250, height / 2, width - 530, height / 2 - 8}, type.small,
                             theme::kTextMuted)),
      addon(make<ClassroomRowActions>(given.tween, height, type)),
      services(given) {
  classroom_art::drawRowBack(*this, width, height);
  cdarea.addRect({-width / 2, 0, width, height}, ui::Color::rgb(0xFFFFFF, 0));
  pf.x = -width / 2 + 110;
  pf.y = (height - kPhotoH) / 2;
  pf.addRect({0, 0, kPhotoW, kPhotoH}, theme::kBackground, 12);
  pf.touchable = false;
  // Draws the badge once, so that shownStatus finds the children it indexes before a status is
  // known.
  showStatus(-1);
  sta.x = kPhotoW - 6;
  sta.y = kPhotoH - 10;
  loadshow.visible = false;
  addon.x = width / 2;
}

void crlistbox::PFLoad(const std::string& id) {
  services.images.show(imgplace, PictureKind::StudentPhoto, id, kPhotoW, kPhotoH, LoadStyle::Indicator, &loadshow);
}

void crlistbox::showStatus(int code) { classroom_art::drawStatusBadge(sta, code, kBadgeR); }

int crlistbox::shownStatus() const {
  for (int c = 0; c < classroom_art::kStatusCount; ++c) {
    // The mark of code c sits at child c + 1, so status 3 is child 4. This order must match what
    // drawStatusBadge builds.
    if (sta.children()[static_cast<size_t>(c) + 1]->visible) return c;
  }
  return -1;
}

}  // namespace kelo
