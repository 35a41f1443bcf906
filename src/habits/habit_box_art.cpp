// habitbox: artwork of a record row: a white card, the picture on the left, the date and the
// record text beside it, the press area and the delete action on the right edge.
#include <algorithm>

#include "habits/habit_box.h"
#include "habits/row_delete_action.h"
#include "platform/timers.h"
#include "shell/layout.h"
#include "shell/load_anim.h"
#include "shell/theme.h"

namespace kelo {
namespace {

constexpr float kPhotoScale = 0.9f;  // the 110 x 155 photo inside the 150 high card

}  // namespace

void habitbox::drawArtwork() {
  addRect({2, 6, kWidth - 4, kHeight}, theme::kShadow, theme::kCornerRadius);
  addRect({0, 0, kWidth, kHeight}, theme::kCard, theme::kCornerRadius);

  // The press area is at least a finger high, centred on the card.
  const float press = std::max(kPitch, layout.minTarget());
  darea.addRect({0, kHeight / 2 - press / 2, kWidth, press}, ui::Color::rgb(0xFFFFFF, 0));

  imgplace.x = 16;
  imgplace.y = kDateH + (kHeight - kDateH - 80) / 2;
  pf.visible = false;

  // Two lines: the date on top, the record text below it beside the icon (student view) or
  // both lines beside the photo (teacher view); showRecord places and fits them.
  dt.addNode("t").addText("", {0, 0, 0, kDateH}, layout.pt(theme::kMinPt), theme::kTextMuted);
  t.addText("", {0, 0, 0, kHeight - kDateH - 8}, layout.pt(theme::kSmallPt), theme::kText);
  for (ui::Node* n : {&dt, &imgplace, &pf, &t}) n->touchable = false;

  const float size = std::max(kHeight, layout.minTarget());
  addon.x = kWidth;
  addon.y = kHeight / 2 - size / 2;
  moveToTop(addon);
}

void habitbox::drawPhotoHolder() {
  pf.x = 16;
  pf.y = (kHeight - 155 * kPhotoScale) / 2;
  pf.scaleX = pf.scaleY = kPhotoScale;
  pf.addRect({0, 0, 110, 155}, theme::kDivider, 12);
  pf.addNode("imgplace");
  auto& busy = static_cast<LoadAnim&>(pf.add(std::make_unique<LoadAnim>(timers, theme::kSpinner)));
  busy.name = "loadshow";
  busy.x = 55;
  busy.y = 77;
  busy.scaleX = busy.scaleY = 0.6f;
  busy.visible = false;
}

}  // namespace kelo
