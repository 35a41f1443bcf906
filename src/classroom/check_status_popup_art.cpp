// Classroom artwork of the check-in status popup: geometry, language faces and marks.
#include <algorithm>

#include "classroom/classroom_art.h"
#include "shell/theme.h"

namespace kelo::classroom_art {
namespace {

// Works out where the parts of the check-in popup sit and draws them. popupGeometry turns the type
// sizes into one set of rectangles centred on the popup's origin, and faces, marks and press areas
// are all drawn from rectangles of this kind so that they line up. A status has two looks: filled
// with a white tick on the popup face, and outlined on a separate mark that covers it until it is
// chosen.
constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);
constexpr float kPad = 48;
constexpr float kGap = 16;
constexpr float kPhotoW = 300;
constexpr float kPhotoH = 385;

void tick(ui::Node& face, float cx, float cy, ui::Color c) {
  face.addPolygon(
      {{cx - 14, cy}, {cx - 8, cy - 6}, {cx - 3, cy - 1}, {cx + 9, cy - 13}, {cx + 15, cy - 7}, {cx - 3, cy + 11}}, c);
}

}  // namespace

PopupGeometry popupGeometry(const Type& type) {
  PopupGeometry g;
  // Buttons are at least 120 high and grow with the touch target. With a target up to 120 and
  // small type of 40, promptH is 64 and the height 1289, so top is -644.5.
  const float bh = std::max(120.f, type.target);
  const float promptH = type.small * 1.6f;
  g.height = kPad + kPhotoH + 40 + promptH + kGap + 4 * (bh + kGap) + 24 + bh + kPad;
  g.top = -g.height / 2;
  const float left = -g.width / 2 + 40;
  g.photo = {left, g.top + kPad, kPhotoW, kPhotoH};
  g.close = {g.width / 2 - 24 - type.target, g.top + 24, type.target, type.target};
  float y = g.top + kPad + kPhotoH + 40;
  g.prompt = {left, y, g.width - 80, promptH};
  y += promptH + kGap;
  const float colW = (g.width - 80 - 20) / 2;
  for (int i = 0; i < kStatusCount; ++i) {
    // Two columns filled row by row: status 3 lands in the right column of the second row. The
    // height reserves four rows, which is room for eight statuses.
    g.status[i] = {left + static_cast<float>(i % 2) * (colW + 20), y + static_cast<float>(i / 2) * (bh + kGap), colW,
                   bh};
  }
  // Takes back the gap after the fourth row, leaving exactly 24 between the status grid and the
  // two command buttons.
  y += 4 * (bh + kGap) + 24 - kGap;
  g.clear = {left, y, colW, bh};
  g.confirm = {left + colW + 20, y, colW, bh};
  return g;
}

void drawPopupFace(ui::Node& face, const PopupGeometry& g, const Type& type, int lang) {
  face.clearContent();
  const bool th = lang == 1;
  // The chosen look of every status: its colour, a tick and its label in white.
  for (int i = 0; i < kStatusCount; ++i) {
    const ui::Rect& r = g.status[i];
    face.addRect(r, statusColor(i), r.h / 2);
    tick(face, r.x + 52, r.y + r.h / 2, kWhite);
    face.addText(th ? kStatusLabels[i].th : kStatusLabels[i].en, {r.x + 84, r.y, r.w - 100, r.h}, type.small, kWhite,
                 ui::Align::Left, ui::FontRole::Bold);
  }
  // Clear: outlined; confirm: the school red.
  ui::Shape& outline = face.addRect(g.clear, kWhite, g.clear.h / 2);
  outline.stroke = theme::kPrimary;
  outline.strokeWidth = 4;
  face.addText(th ? "ล้างสถานะ" : "Clear status", g.clear, type.body, theme::kPrimary, ui::Align::Center,
               ui::FontRole::Bold);
  face.addRect(g.confirm, theme::kPrimary, g.confirm.h / 2);
  face.addText(th ? "ยืนยัน" : "Confirm", g.confirm, type.body, kWhite, ui::Align::Center, ui::FontRole::Bold);
  // Close: a cross in a soft circle.
  const float cx = g.close.x + g.close.w / 2, cy = g.close.y + g.close.h / 2;
  face.addEllipse({cx - 44, cy - 44, 88, 88}, theme::kBackground);
  face.addPolygon({{cx - 20, cy - 16}, {cx - 16, cy - 20}, {cx + 20, cy + 16}, {cx + 16, cy + 20}}, theme::kText);
  face.addPolygon({{cx + 16, cy - 20}, {cx + 20, cy - 16}, {cx - 16, cy + 20}, {cx - 20, cy + 16}}, theme::kText);
  // The photo's frame.
  face.addRect(g.photo, theme::kBackground, 16);
}

// Adds its two language faces without clearing, so it needs a node that has none yet; a second
// call would stack another pair.
void drawStatusMark(ui::Node& mark, int code, ui::Rect r, const Type& type) {
  for (int lang = 0; lang < 2; ++lang) {
    ui::Node& face = mark.addFace();
    face.addRect(r, statusColor(code), r.h / 2);
    // An inset of 4 with a radius smaller by 4 leaves an even rim: at height 120 the outer radius
    // is 60 and the inner 56.
    face.addRect({r.x + 4, r.y + 4, r.w - 8, r.h - 8}, kWhite, r.h / 2 - 4);
    face.addEllipse({r.x + 36, r.y + r.h / 2 - 16, 32, 32}, statusColor(code));
    face.addText(lang == 1 ? kStatusLabels[code].th : kStatusLabels[code].en, {r.x + 84, r.y, r.w - 100, r.h},
                 type.small, statusColor(code), ui::Align::Left, ui::FontRole::Bold);
  }
  mark.touchable = false;
}

void drawPressArea(ui::Node& button, ui::Rect box, float radius) {
  // The old shape goes first, so a rebuild does not pile up areas; at alpha 0 the highlight stays
  // unseen until a press raises it.
  button.clearContent();
  button.addRect(box, theme::kHighlight, radius);
  button.alpha = 0;
}

}  // namespace kelo::classroom_art
