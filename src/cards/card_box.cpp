// cardbox: artwork of a day box and the stacking of its item lines.
#include "cards/card_box.h"

#include "cards/card_box_in.h"
#include "cards/card_face.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Builds a day box from a fixed head, a growing stack of item lines and a foot. Lines are added
// first through addLine, which counts them; finish then uses that count to place the foot and size
// the background.
constexpr float kL = -cardbox::kWidth / 2;
// A line is 887 wide, so a start 40 in leaves 40 on the right too: 40 + 887 + 40 = 967.
constexpr float kLinesLeft = kL + 40;
constexpr ui::Color kDayPlate = ui::Color::rgb(0xF7E6E6);

}  // namespace

cardbox::cardbox(Images& pictures)
    : ui::Node("cardbox"),
      images(pictures),
      b1(addNode("b1")),
      b2(addNode("b2")),
      b3(addNode("b3")),
      back_(addNode("back")) {
  // back_ is added last, so the three parts are raised above it; otherwise its card would cover
  // them.
  moveToTop(b1);
  moveToTop(b2);
  moveToTop(b3);
  // Head: the day on a pale red disc, two texts beside it, two numbers on the right.
  b1.addRect({kL, 0, kWidth, kHeadHeight}, ui::Color::rgb(0xFFFFFF, 0));
  b1.addEllipse({kL + 36, 25, 100, 100}, kDayPlate);
  art::textNode(b1, "txt1", "", {kL + 36, 25, 100, 100}, theme::kHeadingSize, theme::kPrimary, ui::Align::Center,
                ui::FontRole::Bold);
  art::body(art::textNode(b1, "txt2", "", {kL + 160, 20, 400, 60}, theme::kBodySize, theme::kText, ui::Align::Left,
                          ui::FontRole::Bold));
  art::textNode(b1, "txt3", "", {kL + 160, 80, 400, 50}, theme::kSmallSize, theme::kTextMuted);
  art::textNode(b1, "txtn1", "", {kL + 560, 20, 367, 60}, theme::kBodySize, theme::kGood, ui::Align::Right,
                ui::FontRole::Bold);
  art::textNode(b1, "txtn2", "", {kL + 560, 80, 367, 50}, theme::kBodySize, theme::kText, ui::Align::Right,
                ui::FontRole::Bold);
  b1.addRect({kL + 36, kHeadHeight - 2, kWidth - 72, 2}, theme::kDivider);
  b2.y = kHeadHeight;
  b2.x = kLinesLeft;
  b3.addRect({kL, 0, kWidth, kFootHeight}, ui::Color::rgb(0xFFFFFF, 0));
  for (const char* name : {"txt1", "txt2", "txt3", "txtn1", "txtn2"}) b1.child(name)->touchable = false;
  finish();
}

// k sets only the position, while finish goes by the number of calls, so k must run 0, 1, 2
// without gaps or repeats.
cardboxin& cardbox::addLine(int k) {
  cardboxin& line = b2.make<cardboxin>(images);
  line.y = cardboxin::kHeight * static_cast<float>(k);
  ++lines_;
  return line;
}

float cardbox::finish() {
  const float linesHeight = cardboxin::kHeight * static_cast<float>(lines_);
  b3.y = b2.y + linesHeight;
  const float h = b3.y + kFootHeight;
  // Clearing first lets finish run again after more lines.
  back_.clearContent();
  back_.addRect({kL + 4, 8, kWidth - 8, h}, theme::kShadow, theme::kCornerRadius);
  back_.addRect({kL, 0, kWidth, h}, theme::kCard, theme::kCornerRadius);
  back_.touchable = false;
  // Includes the gap below: three lines give 150 + 282 + 36 = 468, returned as 492.
  return h + kGap;
}

}  // namespace kelo
