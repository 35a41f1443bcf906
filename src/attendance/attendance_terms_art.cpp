// termbar: artwork of a term page: titles, the progress track and the stacked bar.
#include <memory>

#include "attendance/attendance_terms.h"
#include "shell/chrome_art.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// The page is centred on its origin, so its left edge is at -483.5.
constexpr float kL = -termbar::kWidth / 2;
constexpr float kTrack = 24;
constexpr float kBar = 48;

struct Rows {
  float caption, track, caption2, bar, height;
};

// Each row starts where the one above ends, plus a gap. With heading 40 and small 20: caption =
// 92, track = 126, caption2 = 170, bar = 204 and height = 288. heightFor uses the same sums, so a
// page can be measured before one is built.
Rows rowsFor(const attendance_art::Sizes& s) {
  Rows r;
  r.caption = 24 + s.heading * 1.5f + 8;
  r.track = r.caption + s.small * 1.4f + 6;
  r.caption2 = r.track + kTrack + 20;
  r.bar = r.caption2 + s.small * 1.4f + 6;
  r.height = r.bar + kBar + 36;
  return r;
}

}  // namespace

float termbar::heightFor(const attendance_art::Sizes& s) { return rowsFor(s).height; }

// Each face is a rectangle one unit wide, so the x scale set in termbar::fill is the segment's
// width in units. Faces are added in category order and chosen by number, so that order has to
// agree with categoryFace.
timebar::timebar(float height) : ui::Node("timebar") {
  for (int k = 0; k <= attendance_art::kCategoryArt; ++k) {
    addFace().addRect({0, 0, 1, height}, attendance_art::categoryColour(k));
  }
  touchable = false;
}

// Both titles take the same box, since fill shows just one of them, depending on the language.
termbar::termbar(const attendance_art::Sizes& s)
    : ui::Node("termbar"),
      t1(attendance_art::text(*this, "t1", {kL + 40, 24, kWidth - 80, s.heading * 1.5f}, s.heading, theme::kText,
                              ui::Align::Left, true)),
      t2(attendance_art::text(*this, "t2", {kL + 40, 24, kWidth - 80, s.heading * 1.5f}, s.heading, theme::kText,
                              ui::Align::Left, true)),
      leftbar(addNode("track").addNode("leftbar")),
      barplace(addNode("barplace")),
      barHeight_(kBar) {
  const Rows r = rowsFor(s);
  const float captionY = r.caption;
  const float trackY = r.track;
  const float caption2Y = r.caption2;
  const float barY = r.bar;
  const float height = r.height;

  // The shadow is narrower than the card by 3 on each side and 8 lower, so it shows along the
  // bottom edge.
  addRect({kL + 3, 8, kWidth - 6, height}, theme::kShadow, theme::kCornerRadius);
  addRect({kL, 0, kWidth, height}, theme::kCard, theme::kCornerRadius);
  ui::Shape& frame = addRect({kL, 0, kWidth, height}, ui::Color::rgb(0xFFFFFF, 0), theme::kCornerRadius);
  frame.stroke = theme::kDivider;
  frame.strokeWidth = 2;
  art::bilingual(*this, "caption1", "How far the term has gone", "ภาคเรียนผ่านไปแล้ว",
                 {attendance::kTermBarStart, captionY, attendance::kTermBarLength, s.small * 1.4f}, s.small,
                 theme::kTextMuted, ui::Align::Left, ui::FontRole::Regular);
  art::bilingual(*this, "caption2", "My records by category", "บันทึกของฉันตามประเภท",
                 {attendance::kTermBarStart, caption2Y, attendance::kTermBarLength, s.small * 1.4f}, s.small,
                 theme::kTextMuted, ui::Align::Left, ui::FontRole::Regular);
  addRect({attendance::kTermBarStart, trackY, attendance::kTermBarLength, kTrack}, theme::kDivider, kTrack / 2);
  addRect({attendance::kTermBarStart, barY, attendance::kTermBarLength, barHeight_}, theme::kBackground, 8);

  // The progress bar runs in from the left of its track: it is drawn left of its origin
  // and clipped to the track by its holder.
  leftbar.addRect({-attendance::kTermBarLength, trackY, attendance::kTermBarLength, kTrack}, theme::kPrimary,
                  kTrack / 2);
  // At this x the bar's right end touches the start of the track, so the clip hides it entirely.
  // Moving x right by kTermBarLength would fill the track; fill puts the target in leftx, and the
  // view animates towards it.
  leftbar.x = attendance::kTermBarStart;
  leftbar.touchable = false;
  auto clip = std::make_unique<ui::Node>("m");
  clip->addRect({attendance::kTermBarStart, trackY, attendance::kTermBarLength, kTrack}, theme::kCard, kTrack / 2);
  // The clip belongs to the holder and not to leftbar, so it stays in place while the bar moves
  // through it.
  leftbar.parent()->setMask(std::move(clip));
  leftbar.parent()->touchable = false;
  // Segments are laid out from x 0, so their holder is moved to the corner of the bar's
  // background.
  barplace.x = attendance::kTermBarStart;
  barplace.y = barY;
  barplace.touchable = false;
  // A white area under everything takes the presses of the page.
  addNode("darea").addRect({kL, 0, kWidth, height}, ui::Color::rgb(0xFFFFFF, 0));
}

}  // namespace kelo
