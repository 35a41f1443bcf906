// HabitView and HabitRecordList: artwork of the body (header, card list, semester cards, dots,
// centre badge) and of a record column, with text sizes in the device's own units.
#include <algorithm>

#include "habits/habit_record_list.h"
#include "habits/habit_reply.h"
#include "habits/habit_view.h"
#include "habits/habits.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Draws the fixed shapes once with their text runs at a placeholder size of 1, and gives the
// notices, the link button, the add button, the list rows and the semester cards their real sizes
// from the layout later. drawArtwork has to run before applyTypeScale, which looks up the `area`
// child that it adds to the header button. The card list takes one addListRow call per entry and
// then finishList, which counts the rows to place the shadow and hang the list out of sight.
// buildStrip throws away the old semester cards and dots and makes new ones from VAL.
constexpr float kHW = HabitView::kHalfWidth;
constexpr float kHeadH = 150;
constexpr float kLinkButtonHeight = 124;
constexpr float kLinkButtonHalf = 260;
constexpr float kCardH = 180;  // a semester card
constexpr float kBadgeR = 118;
constexpr float kBadgeY = 125;  // the badge's centre in the slide
constexpr ui::Color kPressed = ui::Color::rgb(0xECECEF);
constexpr ui::Color kDot = ui::Color::rgb(0xC4C4CA);
constexpr ui::Color kGoodTint = ui::Color::rgb(0xE8F3E9);
constexpr ui::Color kBadTint = ui::Color::rgb(0xFBEAEA);
constexpr ui::Color kFill = ui::Color::rgb(0xF2C4C4);
constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);
constexpr ui::Color kClear = ui::Color::rgb(0xFFFFFF, 0);

// Every text run of `node` and of its faces at `size`.
void setSize(ui::Node& node, float size) {
  for (ui::Drawable& d : node.content.edit()) {
    if (auto* t = std::get_if<ui::Text>(&d)) t->size = size;
  }
  // Faces count from 1. The recursion follows faces only, so text on an ordinary child node needs
  // its own setSize call.
  for (int f = 1; f <= node.faceCount(); ++f) setSize(*node.faceNode(f), size);
}

// The shadow goes in first so the face covers it. It is inset 2 on each side and 6 lower: for the
// header, 150 tall, it ends at 156 and shows as a thin edge below.
void card(ui::Node& n, ui::Rect r, ui::Color fill) {
  n.addRect({r.x + 2, r.y + 6, r.w - 4, r.h}, theme::kShadow, theme::kCornerRadius);
  n.addRect(r, fill, theme::kCornerRadius);
}

// `s` mirrors the six points about cy. With `up` false the tip lies at cy + 14 and points down;
// with `up` true it lies at cy - 14.
void chevron(ui::Node& n, float cx, float cy, bool up) {
  const float s = up ? -1 : 1;
  n.addPolygon({{cx - 26, cy - 12 * s},
                {cx - 16, cy - 22 * s},
                {cx, cy - 6 * s},
                {cx + 16, cy - 22 * s},
                {cx + 26, cy - 12 * s},
                {cx, cy + 14 * s}},
               theme::kTextMuted);
}

}  // namespace

void HabitView::drawArtwork() {
  // A clear sheet 20 units wider than the body on each side, which gives the vertical drag a
  // surface to be pressed between the visible pieces.
  darea.addRect({-kHW - 20, 0, 2 * kHW + 40, kBodyHeight}, kClear);

  card(headbtn.addFace(), {-kHW, 0, 2 * kHW, kHeadH}, theme::kCard);
  // Face 2 is the pressed look that the tap handler in Habits switches to; face 1 is the normal
  // one.
  card(headbtn.addFace(), {-kHW, 0, 2 * kHW, kHeadH}, kPressed);
  headbtn.setFace(1);
  // Left empty here because its height depends on the layout; applyTypeScale fills it.
  headbtn.addNode("area");
  chevron(liststa.addFace(), kHW - 60, kHeadH / 2, false);
  // Face 2, the upward chevron, means the list is open. listOpen() reads this face, so the order
  // of the two faces is state and not just looks.
  chevron(liststa.addFace(), kHW - 60, kHeadH / 2, true);
  liststa.setFace(1);

  photo.x = -kHW + 24;
  photo.y = 12;
  // 126 / 423, about 0.298: content 423 units tall fills the header less 12 units above and below.
  photo.scaleX = photo.scaleY = (kHeadH - 24) / 423;
  nametxt.addText("", {-kHW + 150, 10, 2 * kHW - 260, 76}, 1, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  idtxt.addText("", {-kHW + 150, 84, 2 * kHW - 260, 56}, 1, theme::kTextMuted);
  amtxt.addText("", {-kHW + 8, 168, 2 * kHW - 16, 64}, 1, theme::kPrimary, ui::Align::Left, ui::FontRole::Bold);
  updatetxt.addText("", {-kHW + 8, 232, 2 * kHW - 16, 52}, 1, theme::kTextMuted);
  // These pieces only show things, so they must not catch presses meant for what lies under them.
  for (ui::Node* n : {&liststa, &photo, &nametxt, &idtxt, &amtxt, &updatetxt}) n->touchable = false;
  // Face 1 is English and face 2 Thai. The add button and the columns' empty notices use the same
  // order, so keep them alike.
  nocard.addFace().addText("No linked card", {-kHW, 200, 2 * kHW, 120}, 1, theme::kTextMuted, ui::Align::Center);
  nocard.addFace().addText("ยังไม่มีบัตรที่ลงทะเบียน", {-kHW, 200, 2 * kHW, 120}, 1, theme::kTextMuted, ui::Align::Center);
  nocard.visible = false;
  nocard.touchable = false;
  linkbtn.visible = false;

  habitplace.y = kStripY;
  dotplace.y = kDotsY;
  dotplace.touchable = false;
  slide.y = kSlideY;

  // The badge: a white disc, the fill rising from its foot, the score, the add button.
  c.y = kBadgeY;
  c.addEllipse({-kBadgeR - 6, -kBadgeR, 2 * kBadgeR + 12, 2 * kBadgeR + 12}, theme::kShadow);
  c.addEllipse({-kBadgeR, -kBadgeR, 2 * kBadgeR, 2 * kBadgeR}, theme::kCard);
  ui::Node& cdarea = c.addNode("darea");
  cdarea.addEllipse({-kBadgeR, -kBadgeR, 2 * kBadgeR, 2 * kBadgeR}, kClear);
  ui::Node& fill = c.addNode("m");
  // The strip is one unit tall and stands on the node's origin at the foot of the disc, so scaling
  // it in y makes it grow upwards only. A scaleY of 118 brings its top to the badge's centre.
  fill.y = kBadgeR;
  fill.addRect({-kBadgeR, -1, 2 * kBadgeR, 1}, kFill);
  fill.touchable = false;
  ui::Node& score = c.addNode("t");
  score.addText("", {-kBadgeR, -70, 2 * kBadgeR, 140}, 1, theme::kText, ui::Align::Center, ui::FontRole::Bold);
  score.touchable = false;
  ui::Node& add = c.addNode("addbtn");
  for (const char* label : {"Add", "เพิ่ม"}) {
    ui::Node& face = add.addFace();
    face.addEllipse({-96, -96, 192, 192}, theme::kPrimary);
    // Two bars 16 thick cross at (0, -26) to form the plus, which leaves the space from y 14 down
    // for the label.
    face.addRect({-8, -62, 16, 72}, kWhite, 8);
    face.addRect({-36, -34, 72, 16}, kWhite, 8);
    face.addText(label, {-90, 14, 180, 60}, 1, kWhite, ui::Align::Center, ui::FontRole::Bold);
  }
  ui::Node& light = add.addNode("l");
  light.addEllipse({-96, -96, 192, 192}, theme::kHighlight);
  light.alpha = 0;
  // The fill is a rectangle as wide as the disc, so without this round mask its corners would show
  // outside the circle.
  auto mask = std::make_unique<ui::Node>("mask");
  mask->addEllipse({-kBadgeR, -kBadgeR, 2 * kBadgeR, 2 * kBadgeR}, kWhite);
  c.setMask(std::move(mask));
  // The badge must lie above both columns, as they slide in and out behind it.
  slide.moveToTop(c);
}

void HabitView::applyTypeScale() {
  const Layout& lay = services.layout;
  setSize(nocard, lay.pt(theme::kBodyPt));
  // The empty state's action under its line, as tall as the device's smallest press area.
  const float linkH = std::max(kLinkButtonHeight, lay.minTarget());
  // This method runs again on each build from data, so the old shapes and label are removed first;
  // otherwise every build would stack another set on the button.
  linkbtn.clearContent();
  linkbtn.removeChildren();
  linkbtn.y = 340;
  linkbtn.addRect({-kLinkButtonHalf, 0, 2 * kLinkButtonHalf, linkH}, theme::kPrimary, 24);
  ui::Node& linkLabel = art::bilingual(linkbtn, "label", "Link a card", "เชื่อมต่อบัตร",
                                       {-kLinkButtonHalf + 12, 0, 2 * kLinkButtonHalf - 24, linkH},
                                       lay.pt(theme::kBodyPt), theme::kOnPrimary, ui::Align::Center);
  linkLabel.touchable = false;
  setSize(addbtn(), lay.pt(theme::kSmallPt));
  // The card-selector button is pressed over at least a finger's height.
  ui::Node& press = *headbtn.child("area");
  press.clearContent();
  // Only the clear press area grows, not the drawn card. With a minimum target of 170, it reaches
  // 20 units below the 150-unit header.
  press.addRect({-kHW, 0, 2 * kHW, std::max(kHeadH, lay.minTarget())}, kClear);
  for (HabitRecordList* column : {&l, &r}) {
    setSize(column->noinfo, lay.pt(theme::kBodyPt));
  }
}

ui::Node& HabitView::addListRow(int index, const std::vector<std::string>& entry) {
  using habit_reply::fieldAt;
  const Layout& lay = services.layout;
  ui::Node& row = habitlistplace.make<HabitPiece>("row" + std::to_string(index), "habitlist");
  // Row 0 starts at the list's top; row 3 sits at 450.
  row.y = kListPitch * static_cast<float>(index);
  row.addRect({-kHW, 0, 2 * kHW, kListPitch}, theme::kCard);
  row.addRect({-kHW + 24, kListPitch - 2, 2 * kHW - 48, 2}, theme::kDivider);
  ui::Node& holder = row.addNode("photo");
  holder.x = -kHW + 24;
  holder.y = 12;
  holder.scaleX = holder.scaleY = (kListPitch - 24) / 385;
  holder.addNode("pf");
  const float minPt = lay.pt(theme::kMinPt);
  // Each text node is made empty and then fitted to its box, with the wanted size and the smallest
  // allowed size both taken from the layout.
  art::fitText(art::body(art::textNode(row, "nametxt", "", {-kHW + 150, 10, 520, 76}, 1, theme::kText, ui::Align::Left,
                                       ui::FontRole::Bold)),
               services.stage, habit_reply::shownName(fieldAt(entry, 0)), lay.pt(theme::kBodyPt), minPt);
  art::fitText(art::textNode(row, "idtxt", "", {-kHW + 150, 84, 520, 56}, 1, theme::kTextMuted), services.stage,
               fieldAt(entry, 1), lay.pt(theme::kSmallPt), minPt);
  art::fitText(art::textNode(row, "amtxt", "", {140, 0, kHW - 164, kListPitch}, 1, theme::kPrimary, ui::Align::Right,
                             ui::FontRole::Bold),
               services.stage, fieldAt(entry, 2), lay.pt(theme::kSmallPt), minPt);
  // A finger's height at least; the next row, drawn above, takes the overlap.
  row.addNode("area").addRect({-kHW, 0, 2 * kHW, std::max(kListPitch, lay.minTarget())}, kClear);
  // Added last so that it covers the whole row. It stays at alpha 0 until a press on the row
  // raises it.
  ui::Node& light = row.addNode("l");
  light.addRect({-kHW, 0, 2 * kHW, kListPitch}, theme::kHighlight);
  light.alpha = 0;
  return row;
}

void HabitView::finishList() {
  // Read before the shadow piece is added, since that becomes a child too and would be counted as
  // a row. Four rows put the shadow at y 600.
  const float rows = static_cast<float>(habitlistplace.children().size());
  ui::Node& shadow = habitlistplace.make<HabitPiece>("sha", "cardlistsha");
  shadow.y = kListPitch * rows;
  shadow.addRect({-kHW, 0, 2 * kHW, 30}, ui::Color::rgb(0x000000, 0));
  // Three bands 10 units high with alphas 24, 16 and 8 of 255 fade the shadow out downwards.
  for (int i = 0; i < 3; ++i) {
    shadow.addRect({-kHW, 10.f * static_cast<float>(i), 2 * kHW, 10},
                   ui::Color::rgb(0x000000, static_cast<uint8_t>(24 - 8 * i)));
  }
  const float h = listHeight();
  // The closed list ends exactly where the mask begins: with a height of 630, y is -467 and the
  // lower edge 163. Moving it to kListTop brings all of it into the mask, which is just as tall.
  // The height must be read after the shadow is added, as it includes that piece.
  habitlistplace.y = kListTop - h;
  auto mask = std::make_unique<ui::Node>("m");
  mask->addRect({-kHW, kListTop, 2 * kHW, h}, kWhite);
  listclip.setMask(std::move(mask));
  liststa.setFace(1);
}

void HabitView::buildStrip() {
  // A running slide must stop first, or it would go on moving the new cards.
  services.tween.kill(habitplace);
  habitplace.removeChildren();
  dotplace.removeChildren();
  const Layout& lay = services.layout;
  const int n = semesterCount();
  for (int i = 0; i < n; ++i) {
    const habit_reply::Header head = habit_reply::header(VAL[static_cast<size_t>(i)]);
    ui::Node& page = habitplace.make<HabitPiece>("card" + std::to_string(i), "habitcard");
    // Cards are 980 wide at a pitch of 1019, so 39 units stay free between neighbours.
    page.x = kStripPitch * static_cast<float>(i);
    card(page, {-490, 0, 980, kCardH}, theme::kCard);
    page.addRect({-490, 0, 18, kCardH}, theme::kPrimary, 9);
    const ui::Rect box{-450, 0, 900, kCardH};
    ui::Node& en = art::textNode(page, "t1", "", box, 1, theme::kText, ui::Align::Center, ui::FontRole::Bold);
    ui::Node& th = art::textNode(page, "t2", "", box, 1, theme::kText, ui::Align::Center, ui::FontRole::Bold);
    art::fitText(en, services.stage, habit_reply::semesterEn(head), lay.pt(theme::kHeadingPt), lay.pt(theme::kMinPt));
    art::fitText(th, services.stage, habit_reply::semesterTh(head), lay.pt(theme::kHeadingPt), lay.pt(theme::kMinPt));
    // Both languages are built and one is hidden. The choice is made here, at build time.
    en.visible = services.state.LANG == 0;
    th.visible = services.state.LANG == 1;
    // `i` is captured by value, so each card passes on its own index.
    page.onPress = [this, i](ui::PointerEvent& e) { HABITdown(e, i); };

    ui::Node& dot = dotplace.make<HabitPiece>("dot", "dot");
    dot.x = kDotPitch * static_cast<float>(i);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, kDot);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, theme::kPrimary);
    dot.setFace(1);
  }
  // Puts the left edge of the first dot half of n pitches left of the middle, the pitch total
  // being halved and rounded down. Four cards give -(54 - 8.5) = -45.5 for the first centre; one
  // card or none gives 0.
  dotplace.x = n > 1 ? -(std::floor(kDotPitch * static_cast<float>(n) / 2) - 8.5f) : 0;
}

// The two columns mirror each other. The left has its star and score at the left edge, the score
// starting 110 units in; the right has its warning triangle and a right-aligned score ending 110
// units from the right edge. Every x is offset by holderX_, so that must be set before this runs.
void HabitRecordList::drawArtwork() {
  const bool left = column_ == habit_reply::Column::Left;
  const float hx = holderX_;
  addRect({hx, 0, kWidth, kHeight}, left ? kGoodTint : kBadTint, theme::kCornerRadius);
  if (left) {
    addPolygon(art::star(hx + 56, 118, 40, 17), theme::kGood);
  } else {
    addPolygon({{hx + kWidth - 56, 76}, {hx + kWidth - 12, 152}, {hx + kWidth - 100, 152}}, theme::kBad);
    // The bar and the square below it form an exclamation mark on the triangle's middle line, 56
    // units from the right edge.
    addRect({hx + kWidth - 60, 98, 8, 30}, kWhite, 4);
    addRect({hx + kWidth - 60, 134, 8, 8}, kWhite, 4);
  }
  t.addText("0", {left ? hx + 110 : hx + kWidth - 310, 48, 200, 140}, 1, left ? theme::kGood : theme::kBad,
            left ? ui::Align::Left : ui::Align::Right, ui::FontRole::Bold);
  t.touchable = false;
  darea.addRect({hx, 240, kWidth, kHeight - 240}, kClear);
  auto mask = std::make_unique<ui::Node>("mask");
  // The mask covers the same area as the drag surface, so records scrolled upwards vanish at y 240
  // and do not run over the score.
  mask->addRect({hx, 240, kWidth, kHeight - 240}, kWhite);
  clip.setMask(std::move(mask));
  noinfo.addFace().addText("No records", {hx, 300, kWidth, 100}, 1, theme::kTextMuted, ui::Align::Center);
  noinfo.addFace().addText("ไม่มีรายการ", {hx, 300, kWidth, 100}, 1, theme::kTextMuted, ui::Align::Center);
  noinfo.touchable = false;
}

}  // namespace kelo
