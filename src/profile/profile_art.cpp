// Profile artwork.
#include "profile/profile_art.h"

#include <algorithm>

#include "shell/theme.h"

namespace kelo::profile_art {
namespace {

// Draws the profile panel's card, buttons and count labels into nodes that the caller passes in.
// Each function first removes what an earlier call drew, so ProfilePanel::layout can run again for
// a new size without stacking copies. Shapes are added from back to front. The colour below has
// alpha 0, for a shape that takes up room but is not seen.
constexpr ui::Color kClear = ui::Color::rgb(0xFFFFFF, 0);

}  // namespace

void drawCard(ui::Node& card, float top, float bottom, float halfWidth) {
  card.clearContent();
  // A bottom above the top gives a height of 0, not a negative one.
  const float h = std::max(0.f, bottom - top);
  // The shadow is added first and 10 units lower, so the card covers all of it but a strip along
  // the bottom.
  card.addRect({-halfWidth, top + 10, 2 * halfWidth, h}, ui::Color::rgb(0x000000, 14), theme::kCornerRadius * 2);
  card.addRect({-halfWidth, top, 2 * halfWidth, h}, theme::kCard, theme::kCornerRadius * 2);
}

void drawCameraButton(ui::Node& b, float target) {
  b.clearContent();
  // The unseen square widens the button beyond its 120-unit circle: a target of 132 reaches 66
  // units each way from the centre.
  b.addRect({-target / 2, -target / 2, target, target}, kClear);
  b.addEllipse({-60, -60, 120, 120}, ui::Color::rgb(0x000000, 140));
  // Body, viewfinder bump and lens.
  b.addRect({-34, -18, 68, 44}, theme::kOnPrimary, 8);
  b.addRect({-14, -28, 28, 12}, theme::kOnPrimary, 4);
  b.addEllipse({-14, -10, 28, 28}, ui::Color::rgb(0x555555));
  b.addEllipse({-8, -4, 16, 16}, theme::kOnPrimary);
}

void drawRemovalButton(ui::Node& b, float width, float height, float textSize) {
  b.clearContent();
  // Without this each layout would add another "label" and "l", and child lookups by name would
  // have two to choose from.
  b.removeChildren();
  const ui::Rect r{0, 0, width, height};
  b.addRect(r, ui::Color::rgb(0xFBEFEF), height / 2);
  ui::Node& label = b.addNode("label");
  // English is added first and Thai second, matching setFace(LANG + 1) in the panel: LANG 1 picks
  // face 2, Thai.
  label.addFace().addText("Deactivate and remove account", r, textSize, theme::kPrimaryDark, ui::Align::Center,
                          ui::FontRole::Bold);
  label.addFace().addText("ปิดและลบบัญชีผู้ใช้", r, textSize, theme::kPrimaryDark, ui::Align::Center, ui::FontRole::Bold);
  label.touchable = false;
  ui::Node& l = b.addNode("l");
  l.addRect(r, theme::kHighlight, height / 2);
  // Starts unseen; a press raises the alpha and CloseAllLight() returns it to 0.
  l.alpha = 0;
  l.touchable = false;
}

void drawCountLabels(ui::Node& ftxt, float leftX, float rightX, float y, float w, float h, float size) {
  ftxt.removeChildren();
  ui::Node& labels = ftxt.addNode("labels");
  ui::Node& en = labels.addFace();
  en.addText("Following", {leftX, y, w, h}, size, theme::kTextMuted, ui::Align::Center);
  en.addText("Followers", {rightX, y, w, h}, size, theme::kTextMuted, ui::Align::Center);
  ui::Node& th = labels.addFace();
  th.addText("กำลังติดตาม", {leftX, y, w, h}, size, theme::kTextMuted, ui::Align::Center);
  th.addText("ผู้ติดตาม", {rightX, y, w, h}, size, theme::kTextMuted, ui::Align::Center);
  labels.touchable = false;
  // Neither the labels nor their parent take presses.
  ftxt.touchable = false;
}

}  // namespace kelo::profile_art
