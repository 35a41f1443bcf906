// timeheader and TimeListTxt: artwork of the category boxes and their lines.
#include "attendance/attendance_boxes.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Draws the fixed artwork of a category box and of its lines; texts, line rows and the open height
// come later from fill. The head stacks one face per category under the count, share, button and
// highlight, and the inner box hangs below it inside maskbox. Child nodes are made in the order of
// the member declarations, so reordering those changes the order in which they are added.
constexpr float kL = -timeheader::kHalfWidth;
constexpr float kW = 2 * timeheader::kHalfWidth;

// Both languages are drawn into the face; art::showLanguage in fill picks the one to show.
void categoryFace(ui::Node& face, int category, float head, const attendance_art::Sizes& s) {
  const ui::Color c = attendance_art::categoryColour(category);
  face.addRect({kL, 0, kW, head}, theme::kCard);
  face.addRect({kL, 0, 12, head}, c);
  face.addEllipse({kL + 44, head / 2 - 14, 28, 28}, c);
  face.addRect({kL, head - 2, kW, 2}, theme::kDivider);
  art::bilingual(face, "name", attendance_art::categoryEn(category), attendance_art::categoryTh(category),
                 {kL + 96, 0, 420, head}, s.body, theme::kText, ui::Align::Left, ui::FontRole::Bold);
}

}  // namespace

// The columns take 0.42, 0.29 and 0.29 of the width, which fills it exactly: at 1020 they are
// 428.4, 295.8 and 295.8. The added time sits in a node of its own so that it can be hidden as a
// whole.
TimeListTxt::TimeListTxt(const attendance_art::Sizes& s, float width)
    : ui::Node("TimeListTxt"),
      bg2(addNode("bg2")),
      tdate(attendance_art::text(*this, "tdate", {-width / 2, 0, width * 0.42f, s.linePitch()}, s.small, theme::kText)),
      ttime(attendance_art::text(*this, "ttime", {-width / 2 + width * 0.42f, 0, width * 0.29f, s.linePitch()}, s.small,
                                 theme::kTextMuted, ui::Align::Right)),
      ttimeadd(addNode("ttimeadd")) {
  bg2.addRect({-width / 2, 0, width, 2}, theme::kDivider);
  attendance_art::text(ttimeadd, "txt", {-width / 2 + width * 0.71f, 0, width * 0.29f, s.linePitch()}, s.small,
                       theme::kText, ui::Align::Right, true);
  touchable = false;
}

// The count's text uses s.boxHead() because head_ is initialised last; the body below may use
// head_. From the left edge, the count ends at 740, the share takes 760 to 950 and the button
// starts at 970, so they do not overlap.
timeheader::timeheader(const attendance_art::Sizes& s)
    : ui::Node("timeheader"),
      darealist(addNode("darealist")),
      btn(addNode("btn")),
      l(addNode("l")),
      t1(attendance_art::text(*this, "t1", {kL + 540, 0, 200, s.boxHead()}, s.body, theme::kText, ui::Align::Right,
                              true)),
      t2(addNode("t2")),
      maskbox(addNode("maskbox")),
      boxplace(maskbox.addNode("boxplace")),
      bg(boxplace.addNode("bg")),
      bg1(boxplace.addNode("bg1")),
      bg2(boxplace.addNode("bg2")),
      sizes_(s),
      head_(s.boxHead()) {
  // Runs to kCategoryArt inclusive, giving six faces. Category k lands on face k + 1, as
  // attendance_art::categoryFace expects.
  for (int k = 0; k <= attendance_art::kCategoryArt; ++k) categoryFace(addFace(), k, head_, s);
  attendance_art::text(t2, "txt", {kL + 760, 0, 190, head_}, s.small, theme::kTextMuted, ui::Align::Right);
  t2.touchable = false;
  // Fully transparent; it only gives the head an area to press.
  darealist.addRect({kL, 0, kW, head_}, ui::Color::rgb(0xFFFFFF, 0));
  btn.addFace();
  attendance_art::chevron(*btn.faceNode(1), kL + kW - 48, head_ / 2, 20, theme::kTextMuted, false);
  btn.addFace();
  attendance_art::chevron(*btn.faceNode(2), kL + kW - 48, head_ / 2, 20, theme::kPrimary, true);
  // Added to the button itself, not to a face, so the press area is the same open or closed.
  btn.addRect({kL + kW - 110, 0, 110, head_}, ui::Color::rgb(0xFFFFFF, 0));
  // Face 1 stays empty, so the highlight shows nothing at rest.
  l.addFace();
  l.addFace().addRect({kL, 0, kW, head_}, theme::kHighlight);
  l.faceNode(2)->alpha = 0.1f;
  l.touchable = false;
  // Places the inner box directly under the head.
  maskbox.y = head_;
  maskbox.visible = false;
  // One unit high on purpose: fill scales it to the open height.
  bg.addRect({kL, 0, kW, 1}, theme::kBackground);
  // Drawn upwards from its origin, so with y at the open height its lower edge meets the bottom of
  // the box.
  bg2.addRect({kL, -2, kW, 2}, theme::kDivider);
}

}  // namespace kelo
