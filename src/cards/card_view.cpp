// CardView: artwork of the card screen's body, the large card and its page strip.
#include "cards/card_view.h"

#include <algorithm>
#include <cmath>

#include "cards/card_box.h"
#include "cards/card_box_in.h"
#include "cards/card_data.h"
#include "cards/card_face.h"
#include "cards/card_graph.h"
#include "cards/card_list_row.h"
#include "cards/card_select.h"
#include "cards/card_text.h"
#include "cards/cards.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/theme.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

// Design units have their origin at the top centre, so a left edge is minus half the width: 1019
// wide gives -509.5.
constexpr float kL = -CardView::kWidth / 2;
constexpr float kInner = cardgraph::kWidth;  // width of the white pieces
constexpr float kIL = -kInner / 2;
constexpr float kHeadHeight = 140;
// The large card fills the band between the header and the page strip; its texts to its right.
constexpr float kBigCardScale = 0.58f;
constexpr float kBigCardTop = 178;
// The card node is placed by its centre, hence half the scaled height is added to the top edge.
constexpr float kBigCardY = kBigCardTop + cardselectinside::kHeight * kBigCardScale / 2;
// Texts start 26 units right of the scaled card and end at the right edge of the white pieces, so
// another card scale moves and narrows them too.
constexpr float kTextLeft = kIL + cardselectinside::kWidth * kBigCardScale + 26;
constexpr float kTextWidth = -kIL - kTextLeft;
// With the strip at 570 this is 560, the lower limit for both the update text and the link button.
constexpr float kTextsEnd = CardView::kStripY - 10;  // the texts beside the card end above the strip
constexpr float kLine = 1.3f;                        // a text row's height for its type size
constexpr float kLinkButtonHeight = 124;
constexpr float kDotsY = 1085;
constexpr float kTotalsY = 1105;
constexpr float kTotalsHeight = 62;
constexpr int kStripFrames = 30;
// An item line holds two texts in 94 units: the item a point under the body size.
constexpr float kLineTextPt = theme::kBodyPt - 1;

// Builds button `k`, counted from 1, in the bottom bar. The names are a contract: "lastb1" to
// "lastb3", "label" and "l" are looked up again by sizeTexts, CloseAllLight and the tap set-up in
// Cards.
ui::Node& bottomButton(ui::Node& bar, int k, std::string en, std::string th) {
  constexpr float w = 310, h = 124, gap = 18.5f;
  ui::Node& b = bar.addNode("lastb" + std::to_string(k));
  b.x = kIL + static_cast<float>(k - 1) * (w + gap);
  b.y = 14;
  // The press area takes the whole height of the bar: 200 units meet 48 dp on the smallest phones.
  b.addRect({0, -14, w, CardView::kBarHeight}, ui::Color::rgb(0xFFFFFF, 0));
  b.addRect({0, 0, w, h}, k == 1 ? theme::kPrimary : theme::kCard, 24);
  art::bilingual(b, "label", std::move(en), std::move(th), {12, 0, w - 24, h}, theme::kBodySize,
                 k == 1 ? theme::kOnPrimary : theme::kText, ui::Align::Center);
  // With touch off, a press on the words counts for the button beneath them.
  b.child("label")->touchable = false;
  // The highlight starts invisible. The press handler in Cards raises its alpha to 0.1 and
  // CloseAllLight sets it back to 0.
  ui::Node& l = b.addNode("l");
  l.addRect({0, 0, w, h}, theme::kHighlight, 24);
  l.alpha = 0;
  l.touchable = false;
  return b;
}

// A down (closed) or up (open) chevron.
void chevron(ui::Node& face, bool up) {
  // The sign mirrors the y values: the tip lies at 14 for the closed shape and at -14 for the open
  // one.
  const float s = up ? -1 : 1;
  face.addPolygon({{-22, -8 * s}, {-14, -16 * s}, {0, -2 * s}, {14, -16 * s}, {22, -8 * s}, {0, 14 * s}},
                  theme::kPrimary);
}

ui::Node& totalText(ui::Node& view, const char* name, int column) {
  // Three columns and two gaps of 20 fill the inner width exactly, hence the 40 taken off before
  // dividing.
  constexpr float w = (kInner - 40) / 3;
  return art::textNode(view, name, "", {kIL + static_cast<float>(column) * (w + 20), kTotalsY, w, kTotalsHeight},
                       theme::kBodySize, theme::kText, ui::Align::Center, ui::FontRole::Bold);
}

}  // namespace

// The reference members are bound in the order the class declares them, not the order written
// here. A parent such as `card`, `strip`, `listarea` or `headbtn` must therefore stay declared
// before the nodes created inside it.
CardView::CardView(const CardServices& given, Overlays& shellOverlays, Cards& cards, DragScroll& drag)
    : ui::Node("CardView"),
      services(given),
      overlays(shellOverlays),
      screen(cards),
      stage_(given.stage),
      darea(addNode("darea")),
      card(addNode("card")),
      bigcard(card.make<cardselect>(given, kBigCardScale)),
      nametxt(art::textNode(*this, "nametxt", "", {kTextLeft, 178, kTextWidth, 124}, theme::kHeadingSize, theme::kText,
                            ui::Align::Left, ui::FontRole::Bold)),
      idtxt(art::textNode(*this, "idtxt", "", {kTextLeft, 298, kTextWidth, 52}, theme::kBodySize, theme::kTextMuted)),
      amtxt(art::textNode(*this, "amtxt", "", {kTextLeft, 352, kTextWidth, 96}, theme::kTitleSize, theme::kPrimary,
                          ui::Align::Left, ui::FontRole::Bold)),
      updatetxt(art::textNode(*this, "updatetxt", "", {kTextLeft, 452, kTextWidth, 112}, theme::kSmallSize,
                              theme::kTextMuted)),
      strip(addNode("strip")),
      cardplace(strip.addNode("cardplace")),
      nopage(art::bilingual(strip, "nopage", "No records for this card yet", "ยังไม่มีรายการของบัตรนี้",
                            {kIL, 0, kInner, cardgraph::kHeight}, theme::kBodySize, theme::kTextMuted,
                            ui::Align::Center, ui::FontRole::Regular)),
      dotplace(addNode("dotplace")),
      t1(totalText(*this, "t1", 0)),
      t2(totalText(*this, "t2", 1)),
      t3(totalText(*this, "t3", 2)),
      boxplace(addNode("boxplace")),
      lastbtn(addNode("lastbtn")),
      listarea(addNode("listarea")),
      cardlistplace(listarea.addNode("cardlistplace")),
      headbtn(addNode("headbtn")),
      liststa(headbtn.addNode("liststa")),
      empty(addNode("empty")),
      linkbtn(addNode("linkbtn")),
      drag_(drag) {
  // The press area under everything: drags the screen.
  darea.addRect({kL, 0, kWidth, 4000}, ui::Color::rgb(0xFFFFFF, 0));

  // Large card, flat.
  card.x = kIL + cardselectinside::kWidth * kBigCardScale / 2;
  card.y = kBigCardY;
  card.scaleX = card.scaleY = kBigCardScale;
  bigcard.stillFront();
  // These texts let presses through, so a drag can also begin on top of them.
  for (ui::Node* t : {&nametxt, &idtxt, &amtxt, &updatetxt}) t->touchable = false;
  std::get<ui::Text>(updatetxt.content.back()).wrap = true;

  // Page strip, clipped to the screen's width.
  strip.y = kStripY;
  auto clip = std::make_unique<ui::Node>("m");
  // The clip is 20 units taller than the graph at both top and bottom; sideways it cuts at the
  // screen's width.
  clip->addRect({kL, -20, kWidth, cardgraph::kHeight + 40}, theme::kCard);
  strip.setMask(std::move(clip));
  nopage.addRect({kIL, 0, kInner, cardgraph::kHeight}, theme::kCard, theme::kCornerRadius);
  nopage.visible = false;
  nopage.touchable = false;
  dotplace.y = kDotsY;
  dotplace.touchable = false;

  // Totals on one white band.
  ui::Node& totals = addNode("totals");
  totals.addRect({kIL, kTotalsY - 6, kInner, kTotalsHeight + 12}, theme::kCard, theme::kCornerRadius);
  totals.touchable = false;
  // The band was added after the three texts and would cover them, so they are raised above it.
  moveToTop(t1);
  moveToTop(t2);
  moveToTop(t3);
  for (ui::Node* t : {&t1, &t2, &t3}) t->touchable = false;

  boxplace.y = kBoxesY;

  // Bottom bar: its back, its press area and three buttons.
  ui::Node& bg = lastbtn.addNode("bg");
  bg.addRect({kL, 0, kWidth, kBarHeight}, ui::Color::rgb(0xFFFFFF, 0));
  ui::Node& barArea = lastbtn.addNode("darea");
  barArea.addRect({kL, 0, kWidth, kBarHeight}, ui::Color::rgb(0xFFFFFF, 0));
  bottomButton(lastbtn, 1, "Remove card", "ลบบัตร");
  bottomButton(lastbtn, 2, "Report lost", "แจ้งบัตรหาย");
  bottomButton(lastbtn, 3, "Top up", "เติมเงิน");
  // A starting place for the bar; Shownowon moves it below the last day box.
  lastbtn.y = kBoxesY;

  // Selector list under the header; its mask shows only what lies below the header.
  cardlistplace.y = kListY;

  // Header button: face 1 at rest, face 2 pressed.
  // The press area reaches from above the header to the list's top: 183 units.
  headbtn.addRect({kIL, -20, kInner, kListY + 20}, ui::Color::rgb(0xFFFFFF, 0));
  headbtn.addFace().addRect({kIL, 0, kInner, kHeadHeight}, theme::kCard, theme::kCornerRadius);
  headbtn.addFace().addRect({kIL, 0, kInner, kHeadHeight}, theme::kDivider, theme::kCornerRadius);
  art::bilingual(headbtn, "title", "My linked cards", "บัตรที่เชื่อมต่อ", {kIL + 40, 0, 640, kHeadHeight},
                 theme::kHeadingSize, theme::kText);
  headbtn.child("title")->touchable = false;
  liststa.x = kIL + kInner - 70;
  liststa.y = kHeadHeight / 2;
  chevron(liststa.addFace(), false);
  chevron(liststa.addFace(), true);
  liststa.touchable = false;
  // Faces count from 1, so this is the rest state for both the button and its chevron.
  headbtn.setFace(1);
  liststa.setFace(1);

  // Empty state: no linked card, one line beside the blank card and one action under it.
  art::bilingual(empty, "txt1", "No linked card yet", "ยังไม่มีบัตรที่เชื่อมต่อ", {kTextLeft, kBigCardTop, kTextWidth, 160},
                 theme::kHeadingSize, theme::kText);
  // The text has one face per language, and both must wrap because either may be the one shown.
  for (int f = 1; f <= 2; ++f) std::get<ui::Text>(empty.child("txt1")->faceNode(f)->content.back()).wrap = true;
  empty.touchable = false;
  empty.visible = false;
  linkbtn.x = kTextLeft;
  linkbtn.visible = false;

  drag_.attach(darea);
  drag_.attach(bg);
  drag_.attach(barArea);
}

// CARDdown registers a release listener that captures this view. It is keyed by `this` and has to
// go before the view does, since the stage lives longer and would call into a destroyed object.
CardView::~CardView() { stage_.removeReleaseListener(this); }

// Stage units per design unit, used to turn pointer travel into strip travel. A zero scale yields
// 1 because the caller divides by the result.
float CardView::stageScale() const {
  const float s = std::abs(stageTransform().a);
  return s > 0 ? s : 1;
}

// The cast is unchecked: it holds because INI puts nothing but cardgraph nodes into `cardplace`.
// Keep other node types out of it.
std::vector<cardgraph*> CardView::pages() const {
  std::vector<cardgraph*> out;
  for (const auto& c : cardplace.children()) out.push_back(static_cast<cardgraph*>(c.get()));
  return out;
}

// As with pages(), the unchecked cast relies on `boxplace` holding nothing but the cardbox nodes
// made by Shownowon.
std::vector<cardbox*> CardView::boxes() const {
  std::vector<cardbox*> out;
  for (const auto& c : boxplace.children()) out.push_back(static_cast<cardbox*>(c.get()));
  return out;
}

// The lowest bottom edge among the children, or 0 for an empty list. Cards subtracts it from
// kListY to park the closed list, so it must be read after the rows are in place.
float CardView::listHeight() const {
  float h = 0;
  for (const auto& c : cardlistplace.children()) h = std::max(h, c->y + c->height());
  return h;
}

// The mask starts at kListY, so a closed list, whose bottom edge sits on that line, is fully
// hidden. It is sized from the current rows and must be set again after they change. The minimum
// of 1 keeps the mask from having no height.
void CardView::setListMask() {
  auto mask = std::make_unique<ui::Node>("m");
  mask->addRect({kL, kListY, kWidth, std::max(listHeight(), 1.f)}, theme::kCard);
  listarea.setMask(std::move(mask));
}

// Cards calls this before INI, which then fits the actual strings to the sizes set here.
void CardView::sizeTexts() {
  // The texts beside the card, one row each from the card's top; the update line takes what
  // is left above the strip.
  float y = kBigCardTop;
  // Rows stack from the card's top: a size of 50 makes a row of 65, so the next text starts at 178
  // + 65 = 243.
  for (auto [node, points] : {std::pair{&nametxt, theme::kHeadingPt}, std::pair{&idtxt, theme::kBodyPt},
                              std::pair{&amtxt, theme::kTitlePt}}) {
    const float size = services.layout.pt(points);
    art::restyle(*node, {kTextLeft, y, kTextWidth, size * kLine}, size);
    y += size * kLine;
  }
  // Large device sizes may push `y` past the limit; the height then stops at 0 instead of turning
  // negative.
  art::restyle(updatetxt, {kTextLeft, y, kTextWidth, std::max(kTextsEnd - y, 0.0f)},
               services.layout.pt(theme::kSmallPt));
  card_text::setSize(nopage, services.layout.pt(theme::kBodyPt));
  card_text::setSize(*headbtn.child("title"), services.layout.pt(theme::kHeadingPt));
  card_text::setSize(*empty.child("txt1"), services.layout.pt(theme::kHeadingPt));
  layLinkButton();
  for (int k = 1; k <= 3; ++k) {
    card_text::fitLabel(services.layout, stage_, *lastbtn.child("lastb" + std::to_string(k))->child("label"),
                        theme::kBodyPt);
  }
  art::showLanguage(*this, services.state.LANG);
}

// Rebuilds the button from nothing, since its height depends on the device. With a smallest press
// area of 150 it is 150 tall and starts at 410; at 124 or less it is 124 tall and starts at 436.
void CardView::layLinkButton() {
  // As tall as the device's smallest press area, its foot on the strip's top margin.
  const float h = std::max(kLinkButtonHeight, services.layout.minTarget());
  linkbtn.y = kTextsEnd - h;
  // Both the drawing and the child label are dropped first, or each build of the screen would
  // stack another copy.
  linkbtn.content.clear();
  linkbtn.removeChildren();
  linkbtn.addRect({0, 0, kTextWidth, h}, theme::kPrimary, 24);
  ui::Node& label = art::bilingual(linkbtn, "label", "Link a card", "เชื่อมต่อบัตร", {12, 0, kTextWidth - 24, h},
                                   theme::kBodySize, theme::kOnPrimary, ui::Align::Center);
  label.touchable = false;
  card_text::fitLabel(services.layout, stage_, label, theme::kBodyPt);
  art::showLanguage(linkbtn, services.state.LANG);
}

// Rebuilds everything that depends on the selected card. The caller sets `screen.nowsecard` first,
// and sets `screen.nowon` to -1 to open on the last page; a refresh leaves `nowon` alone to stay
// on the same page. Type 2 works from the blocks kept by the last type 1 call.
void CardView::INI(int type, const std::string& val) {
  if (type == 1) valOri = val;
  const int selected = screen.nowsecard;
  const std::string record = screen.selectedRecord();
  const bool noCard = screen.records() == 0;

  // The blank face first: the face set-up runs again even for a card of the same type.
  cardselectinside& face = bigcard.inside;
  face.setFace(1);
  // pageCount() is the size of VAL, so emptying it without a card makes the strip, dots and totals
  // below take their empty paths.
  VAL = noCard ? std::vector<std::string>{} : card_data::pages(valOri, selected);
  const int n = pageCount();

  face.carduser = card_data::field(record, 1);
  face.cardVAL1 = card_data::value(record, 0);
  face.cardVAL2 = card_data::value(record, 1);
  face.cardVAL3 = card_data::value(record, 2);
  face.cover.visible = false;
  // The blank face is number 1, so type 0 stays blank and type 1 shows face 2.
  face.setFace(card_data::cardType(record) + 1);
  card_text::fit(services.layout, stage_, nametxt, card_data::shownName(record), theme::kHeadingPt);
  card_text::fit(services.layout, stage_, idtxt, face.carduser, theme::kBodyPt);
  card_text::fit(services.layout, stage_, amtxt, noCard ? std::string() : wire::nf(card_data::field(record, 2)),
                 theme::kTitlePt);
  // Without a card: the empty line and its action instead of the card's texts and actions.
  empty.visible = noCard;
  linkbtn.visible = noCard;
  for (ui::Node* n : {&nametxt, &idtxt, &amtxt, &updatetxt, &lastbtn, child("totals"), &t1, &t2, &t3})
    n->visible = !noCard;

  // A slide still running from the previous card would go on moving the strip after it is placed
  // below.
  services.tween.kill(cardplace);
  cardplace.removeChildren();
  dotplace.removeChildren();
  // Each dot takes 17 units plus a gap of 10, which must add up to kDotPitch. Four dots take 108,
  // so the first centre is at -54 + 8.5 = -45.5. A single dot sits exactly at 0.
  dotplace.x = n > 1 ? -std::floor((17.f * n + 10.f * n) / 2) + 8.5f : 0;

  // Without pages this leaves -1, which the clamp turns into 0. Its upper bound is held at 0 or
  // more because std::clamp needs the bounds in order.
  if (screen.nowon == -1) screen.nowon = n - 1;
  // A kept page index beyond this card's pages (another card, or a refresh) shows its last.
  screen.nowon = std::clamp(screen.nowon, 0, std::max(n - 1, 0));

  // One entry per page, sized before Shownowon, which indexes them by page number.
  gmax.assign(static_cast<std::size_t>(n), 0);
  gmin.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    cardgraph& g = cardplace.make<cardgraph>(services.tween, services.layout);
    g.name = "cardgraph" + std::to_string(i);
    g.x = cardgraph::kPitch * static_cast<float>(i);
    // The page number is captured by value, so a tap can return the strip to the page that was
    // pressed.
    g.darea.onPress = [this, i](ui::PointerEvent& e) { CARDdown(e, i); };
    const card_data::Page p = card_data::page(VAL[static_cast<std::size_t>(i)]);
    g.sizeTexts();
    card_text::fit(services.layout, stage_, g.mtxt, p.header[0], theme::kHeadingPt);
    card_text::fit(services.layout, stage_, g.mentxt, p.header[1], theme::kSmallPt);
    card_text::fit(services.layout, stage_, g.avgtxt, wire::nf(p.header[2]), theme::kHeadingPt);
    // Bars stay hidden until Shownowon fills the page.
    g.hideBars();
    ui::Node& dot = dotplace.addNode("dot");
    dot.x = kDotPitch * static_cast<float>(i);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, theme::kDivider);
    dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, theme::kPrimary);
    dot.setFace(1);
  }
  // This line is for a card without pages; with no card at all the empty state speaks instead.
  nopage.visible = n == 0 && !noCard;

  // Records the page about to be filled, so a later snap to the same page does not rebuild it.
  tmpon = screen.nowon;
  Shownowon();
  showDots();
  CloseAllLight();
  // A finger may still hold the strip when new data arrives. The drag ends before `x` is set, or
  // the next pointer move could override the new position.
  if (stage_.dragging() == &cardplace) stage_.stopDrag();
  cardplace.x = -cardgraph::kPitch * static_cast<float>(screen.nowon);
}

void CardView::showDots() {
  const auto& dots = dotplace.children();
  for (std::size_t i = 0; i < dots.size(); ++i) dots[i]->setFace(static_cast<int>(i) == screen.nowon ? 2 : 1);
}

// Needs VAL, the page nodes and gmax/gmin to match, as INI leaves them. It makes two passes over
// the days: the first builds the boxes and finds the largest amount, the second scales the bars by
// it.
void CardView::Shownowon() {
  const int p = screen.nowon;
  const std::vector<cardgraph*> graphs = pages();
  boxplace.removeChildren();
  boxesHeight_ = 0;
  // With no pages `nowon` is 0 and still out of range: the totals are cleared and the bar moves up
  // to where the first box would be.
  if (p < 0 || p >= static_cast<int>(graphs.size())) {
    for (ui::Node* t : {&t1, &t2, &t3}) art::setText(*t, "");
    lastbtn.y = boxplace.y;
    return;
  }
  const card_data::Page page = card_data::page(VAL[static_cast<std::size_t>(p)]);
  cardgraph& graph = *graphs[static_cast<std::size_t>(p)];
  card_text::fit(services.layout, stage_, t1, wire::nf(page.header[3]), theme::kBodyPt);
  card_text::fit(services.layout, stage_, t2, wire::nf(page.header[4]), theme::kBodyPt);
  card_text::fit(services.layout, stage_, t3, page.header[5], theme::kBodyPt);
  gmax[static_cast<std::size_t>(p)] = 0;
  gmin[static_cast<std::size_t>(p)] = 0;
  // A reference into the vector, so gmax must not be resized while this function runs.
  double& top = gmax[static_cast<std::size_t>(p)];
  graph.hideBars();

  float y = 0;
  for (const std::vector<std::string>& day : page.days) {
    cardbox& box = boxplace.make<cardbox>(services.images);
    box.name = "cardbox" + std::to_string(boxplace.children().size() - 1);
    box.y = y;
    // The boxes cover the screen's own press area, so their parts are attached to the drag as
    // well.
    for (ui::Node* part : {&box.b1, &box.b2, &box.b3}) drag_.attach(*part);
    card_text::fit(services.layout, stage_, *box.b1.child("txt1"), card_data::at(day, 0), theme::kHeadingPt);
    card_text::fit(services.layout, stage_, *box.b1.child("txt2"), card_data::at(day, 1), theme::kBodyPt);
    card_text::fit(services.layout, stage_, *box.b1.child("txt3"), card_data::at(day, 2), theme::kSmallPt);
    card_text::fit(services.layout, stage_, *box.b1.child("txtn1"), wire::nf(card_data::at(day, 3)), theme::kBodyPt);
    card_text::fit(services.layout, stage_, *box.b1.child("txtn2"), wire::nf(card_data::at(day, 4)), theme::kBodyPt);
    top = std::max(top, std::abs(card_data::number(card_data::at(day, 4))));
    const int lines = card_data::itemLines(day);
    for (int k = 0; k < lines; ++k) {
      const std::size_t v = 5 + 4 * static_cast<std::size_t>(k);
      cardboxin& line = box.addLine(k);
      line.ShowIcon(day[v + 1]);
      card_text::fit(services.layout, stage_, line.txt1, day[v + 2], kLineTextPt);
      card_text::fit(services.layout, stage_, line.txt2, day[v], theme::kMinPt);
      // Runs after both texts are fitted, as it arranges them by what they now hold.
      line.arrangeTexts(stage_);
      const double cost = card_data::number(day[v + 3]);
      // A positive cost gets face 2; zero and negative costs share face 1.
      line.cost.setFace(cost > 0 ? 2 : 1);
      card_text::fit(services.layout, stage_, *line.cost.child("txt"), wire::nf(cost), theme::kMinPt);
    }
    // finish() returns the height of the completed box, which becomes the offset of the next one.
    y += box.finish();
  }
  boxesHeight_ = y;
  // The bar follows the last box. Cards derives its scroll height from the same `boxesHeight_`, so
  // the two must change together.
  lastbtn.y = boxplace.y + boxesHeight_;

  for (const std::vector<std::string>& day : page.days) {
    const int d = card_data::dayNumber(day);
    // A day number of 0 has no bar, and a page whose amounts are all zero has no scale to divide
    // by.
    if (d == 0 || top == 0) continue;
    // The sign is turned: with a top of 200, an amount of -50 gives plus a quarter of kLevels and
    // 50 gives minus a quarter.
    const double level = -card_data::number(card_data::at(day, 4)) / top * cardgraph::kLevels;
    // Adding 0.5 before floor rounds halves upwards for both signs: 2.5 becomes 3 and -2.5 becomes
    // -2.
    graph.showLevel(d, static_cast<int>(std::floor(level + 0.5)));
  }
  art::setText(graph.ttxt, wire::nf(top));
  art::setText(graph.btxt, wire::nf(gmin[static_cast<std::size_t>(p)]));
  graph.avgline.visible = top != 0;
  if (top != 0) {
    const double avg = card_data::number(page.header[2]);
    // Maps 0 to the graph's lower edge and `top` to its upper edge, in whole units. An average of
    // half the top lands at 0, the middle.
    graph.avgline.y =
        static_cast<float>(cardgraph::kGraphHalf - std::floor(avg / top * 2 * cardgraph::kGraphHalf + 0.5));
  }
  // Neighbouring pages are covered, so just the page in view shows its graph; it is revealed last,
  // once its bars and labels are set.
  for (cardgraph* g : graphs) {
    if (g != &graph) g->cover();
  }
  graph.reveal();
}

void CardView::CloseAllLight() {
  headbtn.setFace(1);
  for (int k = 1; k <= 3; ++k) lastbtn.child("lastb" + std::to_string(k))->child("l")->alpha = 0;
}

// Shrinks for 6 frames, then springs back over 14, the second step starting when the first ends.
// Killing a running animation first keeps quick taps from competing, and the return always aims at
// scale 1.
void CardView::headTap() {
  services.tween.kill(headbtn);
  ui::Props down;
  down.scaleX = down.scaleY = 0.97f;
  services.tween.to(headbtn, 6, down, ui::Ease::QuintOut, 0, [this] {
    ui::Props up;
    up.scaleX = up.scaleY = 1;
    services.tween.to(headbtn, 14, up, ui::Ease::BackOut);
  });
}

// Starts a horizontal drag of the strip and waits for the release anywhere on the stage. Any
// earlier listener is removed first, so one press leads to one CARDup.
void CardView::CARDdown(ui::PointerEvent& event, int page) {
  stage_.removeReleaseListener(this);
  services.tween.kill(cardplace);
  tmpMouseX = event.stageX;
  itemse = page;
  const float n = static_cast<float>(pageCount());
  // The strip may travel from `left` to 400, and the zero height pins its y. With a pitch of 1000
  // and three pages that is -2200 to 400, while the pages rest between -2000 and 0.
  const float left = 800 - cardgraph::kPitch * n;
  stage_.startDrag(cardplace, {left, cardplace.y, 400 - left, 0});
  stage_.addReleaseListener(this, [this](ui::PointerEvent&) { CARDup(); });
}

// Decides between tap and drag by pointer travel in stage units. A tap slides back to the pressed
// page and leaves `nowon` as it is; a drag goes on to CARDresize.
void CardView::CARDup() {
  stage_.removeReleaseListener(this);
  overlays.Vibrate(0);
  if (stage_.dragging() == &cardplace) stage_.stopDrag();
  if (std::abs(stage_.pointerX() - tmpMouseX) > services.state.CLICKLIMIT) {
    CARDresize();
  } else {
    slideStrip(-cardgraph::kPitch * static_cast<float>(itemse), false);
  }
}

// The overshoot is used when the strip springs back from its first or last page.
void CardView::slideStrip(float x, bool overshoot) {
  ui::Props to;
  to.x = x;
  services.tween.to(cardplace, kStripFrames, to, overshoot ? ui::Ease::BackOut : ui::Ease::QuintOut);
}

// Picks the page to snap to after a drag. The travel `d` is added once more to the position
// already dragged to, so a short drag is enough to turn a page and a long one can pass several. It
// relies on the start position stored by CARDdown.
void CardView::CARDresize() {
  const int n = pageCount();
  const float pitch = cardgraph::kPitch;
  const float x = cardplace.x;
  const float d = std::abs(stage_.pointerX() - tmpMouseX) / stageScale();
  CloseAllLight();
  // A reference to the field in Cards, so the page chosen here outlasts this view's own state.
  int& nowon = screen.nowon;
  if (n <= 1) {
    slideStrip(0, true);
    nowon = 0;
  } else if (stage_.pointerX() > tmpMouseX) {
    // With a pitch of 1000, page 2 dragged right by 150 lies at -1850; adding 150 gives -1700, and
    // ceil(-1.7) is -1, so page 1. From page 0 the same drag gives ceil(0.3) = 1, beyond the
    // start, and the strip springs back to 0.
    const int k = static_cast<int>(std::ceil((x + d) / pitch));
    if (pitch * static_cast<float>(k) <= 0) {
      slideStrip(pitch * static_cast<float>(k), false);
      nowon = std::abs(k);
    } else {
      slideStrip(0, true);
      nowon = 0;
    }
  } else {
    // The mirror case: page 1 dragged left by 150 lies at -1150, less 150 is -1300, and
    // floor(-1.3) is -2, so page 2. Past the last page the strip springs back to it.
    const int k = static_cast<int>(std::floor((x - d) / pitch));
    if (pitch * static_cast<float>(k) >= -pitch * static_cast<float>(n - 1)) {
      slideStrip(pitch * static_cast<float>(k), false);
      nowon = std::abs(k);
    } else {
      slideStrip(-pitch * static_cast<float>(n - 1), true);
      nowon = n - 1;
    }
  }
  // Refilling rebuilds the day boxes and replays the reveal, so it is skipped when the strip
  // returns to the page already filled.
  if (nowon != tmpon) {
    tmpon = nowon;
    Shownowon();
  }
  showDots();
}

}  // namespace kelo
