// Give-habit artwork: buttons, covers, notices and the pieces of the panel's and pickers' rows.
#include "habits/give_habit_art.h"

#include <algorithm>

#include "platform/display/stage.h"
#include "shell/layout.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo::give_art {
namespace {

// Draws the buttons, covers, labels and row pieces of the give-habit panel into nodes that the
// caller supplies. Pressable pieces get a fully clear shape that sets their touch area and a
// highlight node "l" that starts at alpha 0. Labels and decorations are made untouchable, so that
// they don't take presses meant for the piece below them. Text sizes pass through the layout's
// point conversion, except in categoryMark, which uses the caller's size as given.
constexpr ui::Color kClear = ui::Color::rgb(0xFFFFFF, 0);
constexpr ui::Color kLock = ui::Color::rgb(0xFFFFFF, 150);
constexpr ui::Color kTint = ui::Color::rgb(0xF2F2F4);

}  // namespace

ui::Rect pressArea(const Layout& layout, ui::Rect r) {
  // Grows only the height, around the same centre. With a minimum of 60, a button at y 100 and 40
  // high gets an area from y 90, 60 high; a taller one keeps its own size.
  const float h = std::max(r.h, layout.minTarget());
  return {r.x, r.y + r.h / 2 - h / 2, r.w, h};
}

void drawButton(const Layout& layout, ui::Stage& stage, ui::Node& n, ui::Rect r, const char* en, const char* th,
                bool light) {
  // A finger-high press area around the drawn button.
  n.addRect(pressArea(layout, r), kClear);
  // Drawn before the button's face, 5 lower and 2 narrower on each side, so that only its lower
  // edge shows.
  n.addRect({r.x + 2, r.y + 5, r.w - 4, r.h}, theme::kShadow, r.h / 2);
  n.addRect(r, light ? theme::kCard : theme::kPrimary, r.h / 2);
  ui::Node& label = art::bilingual(n, "label", en, th, {r.x + 12, r.y, r.w - 24, r.h}, layout.pt(theme::kBodyPt),
                                   light ? theme::kPrimary : theme::kOnPrimary, ui::Align::Center);
  label.touchable = false;
  // Each face on one line within the button: shrunk within the type scale, then cut.
  const char* faces[] = {en, th};
  for (int f = 1; f <= 2; ++f) {
    // Faces are numbered from 1 and the array from 0: face 1 is fitted with the English text, face
    // 2 with the Thai. Each is measured by itself, so the two may end at different sizes.
    art::fitText(*label.faceNode(f), stage, faces[f - 1], layout.pt(theme::kBodyPt), layout.pt(theme::kMinPt));
  }
  ui::Node& l = n.addNode("l");
  l.addRect(r, theme::kHighlight, r.h / 2);
  l.alpha = 0;
  l.touchable = false;
}

void drawHeaderButton(const Layout& layout, ui::Node& n, ui::Rect r, const char* glyph) {
  // The rectangle is used as given, without the minimum height of pressArea, so the caller must
  // make it large enough for a finger.
  n.addRect(r, kClear);
  art::textNode(n, "label", glyph, r, layout.pt(theme::kHeadingPt), theme::kPrimary, ui::Align::Center,
                ui::FontRole::Bold)
      .touchable = false;
  ui::Node& l = n.addNode("l");
  l.addEllipse(r, theme::kHighlight);
  l.alpha = 0;
  l.touchable = false;
}

void lockCover(const Layout& layout, ui::Node& n, ui::Rect r) {
  n.addRect(pressArea(layout, r), kClear);
  n.addRect(r, kLock, r.h / 2);
  // The empty handler gives the cover a press of its own that does nothing.
  n.onPress = [](ui::PointerEvent&) {};
}

void notice(const Layout& layout, ui::Node& n, ui::Rect r, const char* en, const char* th) {
  // The order matters: English is added as the first face and Thai as the second, as in
  // drawButton.
  n.addFace().addText(en, r, layout.pt(theme::kBodyPt), theme::kTextMuted, ui::Align::Center);
  n.addFace().addText(th, r, layout.pt(theme::kBodyPt), theme::kTextMuted, ui::Align::Center);
  n.touchable = false;
}

ui::Node& label(const Layout& layout, ui::Node& parent, const char* name, ui::Rect box, float pt, ui::Color color,
                ui::Align align, bool bold) {
  // The text starts empty; the caller fills it through the returned node.
  ui::Node& n = art::textNode(parent, name, "", box, layout.pt(pt), color, align,
                              bold ? ui::FontRole::Bold : ui::FontRole::Regular);
  n.touchable = false;
  return n;
}

void ownText(const Layout& layout, ui::Node& n, ui::Rect box, float pt, ui::Color color, ui::Align align, bool bold) {
  n.addText("", box, layout.pt(pt), color, align, bold ? ui::FontRole::Bold : ui::FontRole::Regular);
  // This switches off touch for the node itself, so it does not suit a row that must take presses.
  n.touchable = false;
}

void rowPress(const Layout& layout, ui::Node& row, ui::Rect r) {
  ui::Node& l = row.addNode("l");
  l.addRect(r, theme::kHighlight, theme::kCornerRadius);
  l.alpha = 0;
  l.touchable = false;
  // The highlight keeps the row's drawn size, while the clear area grows to the minimum height as
  // in pressArea.
  const float h = std::max(r.h, layout.minTarget());
  row.addNode("cdarea").addRect({r.x, r.y + r.h / 2 - h / 2, r.w, h}, kClear);
}

void tick(ui::Node& row, float cx, float cy) {
  ui::Node& se = row.addNode("se");
  se.addEllipse({cx - 26, cy - 26, 52, 52}, theme::kPrimary);
  se.addPolygon({{cx - 15, cy - 2},
                 {cx - 7, cy - 10},
                 {cx - 1, cy - 4},
                 {cx + 11, cy - 16},
                 {cx + 19, cy - 8},
                 {cx - 1, cy + 12}},
                theme::kOnPrimary);
  // Starts hidden; the caller shows the node "se" when the row is chosen.
  se.visible = false;
  se.touchable = false;
}

ui::Node& photoHolder(ui::Node& row, float x, float y, float height, float photoH) {
  ui::Node& pf = row.addNode("pf");
  pf.x = x;
  pf.y = y;
  // The holder is drawn in the photo's own units, 110 wide and photoH high, and scaled as a whole.
  // A height of 80 with photoH 160 gives a scale of 0.5 and a width of 55 on the row. photoH must
  // not be 0.
  pf.scaleX = pf.scaleY = height / photoH;
  pf.addRect({0, 0, 110, photoH}, theme::kDivider, 12);
  pf.addNode("imgplace");
  pf.touchable = false;
  return pf;
}

ui::Node& bannerHolder(ui::Node& row, const char* name, ui::Rect r) {
  // The tint has its own node, named after the banner with "back" added, so that replacing the
  // banner's content leaves it in place. The banner node sits at the corner of `r`, so its content
  // starts at 0, 0.
  ui::Node& back = row.addNode(std::string(name) + "back");
  back.addRect(r, kTint, 12);
  back.touchable = false;
  ui::Node& b = row.addNode(name);
  b.x = r.x;
  b.y = r.y;
  b.touchable = false;
  return b;
}

void categoryMark(ui::Node& n, int category, float size, float textSize) {
  // Categories from 5 up take the good colour, 4 and below the bad one. The mark is centred on the
  // node's origin, so the caller places the node at the middle of the circle.
  const ui::Color c = category >= 5 ? theme::kGood : theme::kBad;
  n.addEllipse({-size / 2, -size / 2, size, size}, c);
  n.addText(std::to_string(category), {-size / 2, -size / 2, size, size}, textSize, theme::kOnPrimary,
            ui::Align::Center, ui::FontRole::Bold);
}

}  // namespace kelo::give_art
