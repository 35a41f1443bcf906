// AttendanceView and timelist: artwork of the attendance screen's body and selector rows.
#include <memory>

#include "attendance/attendance_graph.h"
#include "attendance/attendance_terms.h"
#include "attendance/attendance_view.h"
#include "platform/display/stage.h"
#include "server/images.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Places the parts of the attendance body and of a selector row, with x measured from the middle.
// The view's constructor first creates its nodes, most texts with empty boxes, then walks down the
// page with a running y that gives each part its place. Later parts build on earlier heights, so a
// change near the top shifts what follows, down to boxplace.y, the base for the category boxes and
// the content height. The steps have to stay in this order. Nodes reached by name elsewhere, such
// as the captions, must keep their names.
constexpr float kL = -AttendanceView::kHalfWidth;
constexpr float kW = 2 * AttendanceView::kHalfWidth;
constexpr float kPhotoX = kL + 40;
constexpr float kColumnX = kPhotoX + kHeaderPhotoBox.w + 40;
// The column ends 40 short of the card's right edge, at x = 500, whatever the width of the photo
// box.
constexpr float kColumnW = AttendanceView::kHalfWidth - 40 - kColumnX;
// Fully transparent: the rectangle gives a node an area to press without showing.
constexpr ui::Color kClear = ui::Color::rgb(0xFFFFFF, 0);
constexpr ui::Color kPhotoGrey = ui::Color::rgb(0xD9D9DE);
constexpr ui::Color kPhotoShade = ui::Color::rgb(0xB9B9C0);

// A grey person outline under a photo box until the photo arrives, and the box itself.
ui::Node& photoBox(ui::Node& holder, BoxSize size) {
  // The sizes are fractions of the box, so one outline serves both the header photo and the
  // selector rows.
  holder.addRect({0, 0, size.w, size.h}, kPhotoGrey, 16);
  const float head = size.w * 0.42f;
  holder.addEllipse({size.w / 2 - head / 2, size.h * 0.2f, head, head}, kPhotoShade);
  holder.addRect({size.w * 0.16f, size.h * 0.62f, size.w * 0.68f, size.h * 0.38f}, kPhotoShade, size.w * 0.2f);
  holder.touchable = false;
  // Added after the outline, so a photo placed here covers it.
  return holder.addNode("imgplace");
}

// Captions take no presses. The view finds them again by name when it shows or hides its parts.
void caption(ui::Node& parent, std::string name, std::string en, std::string th, ui::Rect box, float size) {
  art::bilingual(parent, std::move(name), std::move(en), std::move(th), box, size, theme::kTextMuted, ui::Align::Left,
                 ui::FontRole::Regular)
      .touchable = false;
}

}  // namespace

// Places are measured from the card's left edge and follow the row pitch, so larger text sizes
// give taller rows with the same proportions.
timelist::timelist(const attendance_art::Sizes& s)
    : ui::Node("timelist"),
      pf(addNode("pf")),
      nametxt(art::body(attendance_art::text(*this, "nametxt", {kL + 230, 14, kW - 560, s.rowPitch() / 2 - 14}, s.body,
                                             theme::kText, ui::Align::Left, true))),
      idtxt(attendance_art::text(*this, "idtxt", {kL + 230, s.rowPitch() / 2, kW - 560, s.rowPitch() / 2 - 14}, s.small,
                                 theme::kTextMuted)),
      amtxt(attendance_art::text(*this, "amtxt", {kL + kW - 330, 0, 290, s.rowPitch()}, s.body, theme::kText,
                                 ui::Align::Right, true)),
      l(addNode("l")) {
  const float pitch = s.rowPitch();
  addRect({kL, 0, kW, pitch}, theme::kCard);
  addRect({kL + 40, pitch - 2, kW - 80, 2}, theme::kDivider);
  // Fits the photo box into the row with 12 free above and below: a pitch of 164 leaves 140 for
  // the photo. Scaling the whole node lets outline and photo keep the units of kCardListPhotoBox.
  const float scale = (pitch - 24) / kCardListPhotoBox.h;
  // Centres the scaled photo 100 from the row's left edge.
  pf.x = kL + 100 - kCardListPhotoBox.w * scale / 2;
  pf.y = 12;
  pf.scaleX = pf.scaleY = scale;
  photoBox(pf, kCardListPhotoBox);
  l.addRect({kL, 0, kW, pitch}, theme::kHighlight);
  // The highlight covers the row and is switched by its alpha, so at rest it stays in the tree
  // unseen.
  l.alpha = 0;
}

AttendanceView::AttendanceView(const AppState& state, ui::Stage& stage, ui::Tweener& tween, Overlays& overlays,
                               Images& images, Attendance& owner, const attendance_art::Sizes& s)
    : ui::Node("AttendanceView"),
      sizes(s),
      darea(addNode("darea")),
      headbtn(addNode("headbtn")),
      liststa(headbtn.addNode("liststa")),
      timelistplace(addNode("listclip").addNode("timelistplace")),
      pf(addNode("pf")),
      nametxt(attendance_art::text(*this, "nametxt", {}, s.heading, theme::kText, ui::Align::Left, true)),
      idtxt(attendance_art::text(*this, "idtxt", {}, s.body, theme::kTextMuted)),
      amtxt(attendance_art::text(*this, "amtxt", {}, s.body, theme::kText)),
      updatetxt(attendance_art::text(*this, "updatetxt", {}, s.small, theme::kTextMuted)),
      late(addNode("late")),
      tmain(attendance_art::text(*this, "tmain", {}, s.title * 1.4f, theme::kPrimary, ui::Align::Left, true)),
      t0(attendance_art::text(*this, "t0", {}, s.body, theme::kText, ui::Align::Left, true)),
      t1(attendance_art::text(*this, "t1", {}, s.body, theme::kText)),
      t2(attendance_art::text(*this, "t2", {}, s.body, theme::kText)),
      t3(attendance_art::text(*this, "t3", {}, s.body, theme::kText)),
      t4(attendance_art::text(*this, "t4", {}, s.title * 1.4f, theme::kText, ui::Align::Left, true)),
      t5(attendance_art::text(*this, "t5", {}, s.body, theme::kText)),
      t6(attendance_art::text(*this, "t6", {}, s.body, theme::kText)),
      graph(make<AttendanceGraph>(state, stage, tween, overlays, s)),
      termstrip(addNode("termclip").addNode("termbar")),
      dotplace(addNode("dotplace")),
      boxplace(addNode("boxplace")),
      lastbg(addNode("lastbg")),
      rbtn(lastbg.addNode("rbtn")),
      emptyterm(addNode("emptyterm")),
      nocard(addNode("nocard")),
      linkbtn(nocard.addNode("linkbtn")),
      state_(state),
      screen(owner),
      stage_(stage),
      tween_(tween),
      overlays_(overlays),
      images_(images) {
  // The header: the screen's title and the selector's state mark.
  const float headH = std::max(130.f, s.target);
  headbtn.y = 24;
  headbtn.addFace().addRect({kL + 24, 0, kW - 48, headH}, theme::kBackground, theme::kCornerRadius);
  headbtn.addFace().addRect({kL + 24, 0, kW - 48, headH}, theme::kDivider, theme::kCornerRadius);
  art::bilingual(headbtn, "title", "Attendance", "การมาเรียน", {kL + 64, 0, kW - 260, headH}, s.title, theme::kText,
                 ui::Align::Left, ui::FontRole::Bold)
      .touchable = false;
  // Faces count from 1, so each face is added before faceNode asks for it. The last argument turns
  // the mark for the open state.
  liststa.addFace();
  attendance_art::chevron(*liststa.faceNode(1), kL + kW - 100, headH / 2, 26, theme::kPrimary, false);
  liststa.addFace();
  attendance_art::chevron(*liststa.faceNode(2), kL + kW - 100, headH / 2, 26, theme::kPrimary, true);
  liststa.touchable = false;
  // The body starts below the header: with a header of 130 this is 24 + 130 + 12 = 166.
  listTop_ = headbtn.y + headH + 12;

  // Today: photo and the holder's figures beside it.
  float y = listTop_ + 24;
  pf.x = kPhotoX;
  pf.y = y;
  photoBox(pf, kHeaderPhotoBox);
  // Gives a text node the next box in the column and moves y on, so the order of the calls is the
  // order on screen. The node's first content has to be a text, or std::get throws.
  auto column = [&](ui::Node& n, float h) {
    std::get<ui::Text>(n.content.front()).box = {kColumnX, y, kColumnW, h};
    y += h;
  };
  const float photoTop = pf.y;
  column(nametxt, s.heading * 1.5f);
  column(idtxt, s.body * 1.5f);
  column(amtxt, s.body * 1.5f);
  // The badge's room is kept even while it is hidden, so the rows below do not jump when it
  // appears.
  late.y = y + 8;
  late.addFace().addRect({kColumnX, 0, 260, s.small * 1.7f}, theme::kBad, s.small * 0.85f);
  late.addFace().addRect({kColumnX, 0, 260, s.small * 1.7f}, theme::kBad, s.small * 0.85f);
  // The two faces differ just in their text; setLanguage picks one.
  late.faceNode(1)->addText("Late today", {kColumnX, 0, 260, s.small * 1.7f}, s.small, theme::kOnPrimary,
                            ui::Align::Center, ui::FontRole::Bold);
  late.faceNode(2)->addText("วันนี้มาสาย", {kColumnX, 0, 260, s.small * 1.7f}, s.small, theme::kOnPrimary,
                            ui::Align::Center, ui::FontRole::Bold);
  late.touchable = false;
  late.visible = false;
  // Own time and rank sit on the photo's foot line.
  const float ownH = s.title * 1.4f * 1.3f;
  const float captionH = s.small * 1.5f;
  // Lines the big figures up with the photo's foot, unless the column above reaches lower. With
  // the foot at 700, ownH = 100 and captionH = 50, the captions start at 550 and the figures fill
  // 600 to 700.
  y = std::max(late.y + s.small * 1.7f + 12, photoTop + kHeaderPhotoBox.h - ownH - captionH);
  // Time takes 60% of the column and rank 38%, which leaves a gap of 2% between them.
  caption(*this, "owncaption", "My time today", "เวลามาถึงของฉัน", {kColumnX, y, kColumnW * 0.6f, captionH}, s.small);
  caption(*this, "rankcaption", "Rank", "ลำดับ", {kColumnX + kColumnW * 0.62f, y, kColumnW * 0.38f, captionH}, s.small);
  y += captionH;
  std::get<ui::Text>(tmain.content.front()).box = {kColumnX, y, kColumnW * 0.6f, ownH};
  std::get<ui::Text>(t4.content.front()).box = {kColumnX + kColumnW * 0.62f, y, kColumnW * 0.38f, ownH};
  // Goes on below whichever ends lower, the figures or the photo.
  y = std::max(y + ownH, photoTop + kHeaderPhotoBox.h) + 16;

  // The school's figures of today and the holder's of the term.
  std::get<ui::Text>(updatetxt.content.front()).box = {kL + 40, y, kW - 80, s.small * 1.5f};
  y += s.small * 1.5f + 16;
  caption(*this, "bestcaption", "Best time today", "มาถึงเร็วที่สุดวันนี้", {kL + 40, y, kW - 80, s.small * 1.5f}, s.small);
  y += s.small * 1.5f;
  // t4 is not in this list because it already has its place beside tmain as the rank.
  for (ui::Node* t : {&t0, &t1, &t2, &t3, &t5, &t6}) {
    std::get<ui::Text>(t->content.front()).box = {kL + 40, y, kW - 80, s.body * 1.45f};
    y += s.body * 1.45f;
  }

  // The arrival graph, the term strip with its dots, the category boxes and the block
  // under them.
  graph.y = y + 24;
  // The graph sets its height in its own constructor, so it can be asked here.
  y = graph.y + graph.graphHeight() + 32;
  const float pageH = termbar::heightFor(s);
  // Pages beside the shown one stay inside the card.
  ui::Node& termclip = *termstrip.parent();
  termclip.y = y;
  auto clip = std::make_unique<ui::Node>("m");
  // The mask is 1007 wide, 20 more than a page on each side, and reaches 503.5 from the middle,
  // inside the card's 540.
  clip->addRect({-termbar::kWidth / 2 - 20, -4, termbar::kWidth + 40, pageH + 24}, theme::kCard);
  termclip.setMask(std::move(clip));
  // Shares the strip's place; INI shows it when there are no terms, so the two do not overlap.
  emptyterm.y = y;
  art::bilingual(emptyterm, "txt", "No attendance records yet", "ยังไม่มีข้อมูลการมาเรียน", {kL + 40, 0, kW - 80, pageH},
                 s.body, theme::kTextMuted, ui::Align::Center, ui::FontRole::Regular);
  emptyterm.touchable = false;
  emptyterm.visible = false;
  dotplace.y = y + pageH + 36;
  dotplace.touchable = false;
  boxplace.y = dotplace.y + 40;
  boxplace.x = 0;

  const float buttonH = std::max(120.f, s.target);
  // The space above the button, the button and the space below it: 48 + 120 + 80 = 248 at the
  // smallest button. The 48 has to match rbtn.y.
  footHeight_ = 48 + buttonH + 80;
  // Far taller than the button needs, so the card's colour goes on below it as the block slides
  // with the boxes.
  lastbg.addRect({kL, 0, kW, 4000}, theme::kCard);
  rbtn.y = 48;
  rbtn.addRect({-300, 0, 600, buttonH}, theme::kPrimary, buttonH / 2);
  art::bilingual(rbtn, "label", "Request a leave", "แจ้งลา", {-300, 0, 600, buttonH}, s.body, theme::kOnPrimary,
                 ui::Align::Center, ui::FontRole::Bold)
      .touchable = false;
  // CloseAllLight looks this child up by the name "l", so the name has to stay.
  ui::Node& light = rbtn.addNode("l");
  light.addRect({-300, 0, 600, buttonH}, theme::kHighlight, buttonH / 2);
  light.alpha = 0;
  light.touchable = false;

  // The white card behind it all, and the press area that drags the screen.
  const float cardH = boxplace.y + 2;
  // Shadow first, then the card over it, shifted so that the shadow's edge shows. The card reaches
  // 2 past boxplace.y, so it overlaps the block below without a seam.
  addRect({kL + 4, 14, kW - 8, cardH}, theme::kShadow, theme::kCornerRadius);
  addRect({kL, 0, kW, cardH}, theme::kCard, theme::kCornerRadius);
  // Covers the same area as the card, so presses on bare card have a node to land on.
  darea.addRect({kL, 0, kW, cardH}, kClear);

  ui::Node& message = art::bilingual(nocard, "txt", "No linked card yet. Link a card to see its attendance.",
                                     "ยังไม่มีบัตรที่เชื่อมต่อ เชื่อมต่อบัตรเพื่อดูเวลาเรียน", {kL + 60, listTop_ + 60, kW - 120, 300},
                                     s.body, theme::kTextMuted, ui::Align::Center, ui::FontRole::Regular);
  // The message is a sentence in a box 300 high, so both language faces have to wrap.
  for (int f = 1; f <= 2; ++f) std::get<ui::Text>(message.faceNode(f)->content.front()).wrap = true;
  message.touchable = false;
  const float linkH = std::max(120.f, s.target);
  // Sits 24 below the message box, which starts 60 under listTop_ and is 300 high.
  linkbtn.y = listTop_ + 60 + 300 + 24;
  linkbtn.addRect({-300, 0, 600, linkH}, theme::kPrimary, linkH / 2);
  art::bilingual(linkbtn, "label", "Link a card", "เชื่อมต่อบัตร", {-300, 0, 600, linkH}, s.body, theme::kOnPrimary,
                 ui::Align::Center, ui::FontRole::Bold)
      .touchable = false;
  // Hidden until showParts(false) swaps it in for the body.
  nocard.visible = false;

  // The selector list opens downwards from under the header, over the body.
  moveToTop(*timelistplace.parent());
  // Raised after the list, so the header stays on top of it; the other order would let the list
  // cover the header.
  moveToTop(headbtn);
}

}  // namespace kelo
