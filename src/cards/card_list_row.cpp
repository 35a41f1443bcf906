// CardListRow: artwork of a selector list row and of the list's closing shadow.
#include "cards/card_list_row.h"

#include <algorithm>
#include <cstdint>

#include "cards/card_face.h"
#include "cards/card_select.h"
#include "cards/card_text.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Lays out a selector row from left to right: a card at a fifth of its size, then the name above
// the id and amount, or the two add texts on an add row. The constructor places everything and
// makes taller rows by shifting the content down, never by stretching it. The texts start empty
// and are filled from outside. sizeTexts matters only to an add row, whose texts exist only there.
constexpr float kL = -CardListRow::kWidth / 2;
constexpr float kCardScale = 0.2f;  // 193 x 122
// Comes to -483.5 + 40 + 193.4 + 36 = -214.1, so the name box is 657.6 wide and ends 40 short of
// the right edge.
constexpr float kTextLeft = kL + 40 + cardselectinside::kWidth * kCardScale + 36;

}  // namespace

// CardServices is a struct of references, so the stored copy is cheap, but the objects it refers
// to must outlive the row.
CardListRow::CardListRow(const CardServices& given, bool isAddRow, float height)
    : ui::Node("cardlist"),
      services(given),
      addRow(isAddRow),
      darea(addNode("darea")),
      l(addNode("l")),
      cover(addNode("cover")),
      card(make<cardselect>(given)),
      // The name takes the first line; the id and the amount share the second.
      nametxt(art::body(art::textNode(*this, "nametxt", "", {kTextLeft, 14, kL + kWidth - 40 - kTextLeft, 60},
                                      theme::kBodySize, theme::kText, ui::Align::Left, ui::FontRole::Bold))),
      idtxt(art::textNode(*this, "idtxt", "", {kTextLeft, 76, 320, 54}, theme::kSmallSize, theme::kTextMuted)),
      amtxt(art::textNode(*this, "amtxt", "", {kL + kWidth - 340, 76, 300, 54}, theme::kBodySize, theme::kPrimary,
                          ui::Align::Right, ui::FontRole::Bold)) {
  const float h = std::max(height, kHeight);
  // Half the extra height goes above the content: a height of 180 gives dy = 15. A height under
  // 150 is raised to 150, so dy is never negative.
  const float dy = (h - kHeight) / 2;
  for (ui::Node* t : {&nametxt, &idtxt, &amtxt}) t->y = dy;
  darea.addRect({kL, 0, kWidth, h}, theme::kCard);
  darea.addRect({kTextLeft, h - 2, kWidth - (kTextLeft - kL) - 40, 2}, theme::kDivider);
  l.addRect({kL, 0, kWidth, h}, theme::kHighlight);
  // The highlight stays in the tree and is shown by raising its alpha; the cover below is switched
  // by `visible` instead.
  l.alpha = 0;
  l.touchable = false;
  cover.addRect({kL, 0, kWidth, h}, ui::Color::rgb(0xFFFFFF, 160));
  cover.visible = false;
  // The card's origin is its centre, so half its drawn width, 96.7, is added to the left margin of
  // 40.
  card.x = kL + 40 + cardselectinside::kWidth * kCardScale / 2;
  card.y = h / 2;
  card.scaleX = card.scaleY = kCardScale;
  card.touchable = false;
  // A picture to know the card by; the row's name and number beside it are the text to read.
  card.decorative = true;
  for (ui::Node* t : {&nametxt, &idtxt, &amtxt}) t->touchable = false;
  if (addRow) {
    art::body(art::bilingual(*this, "addtxt", "Add a card", "เพิ่มบัตร", {kTextLeft, 14, 560, 60}, theme::kBodySize,
                             theme::kPrimary));
    art::bilingual(*this, "addhint", "Scan a linking QR code", "สแกนคิวอาร์โค้ดเชื่อมต่อบัตร", {kTextLeft, 76, 600, 54},
                   theme::kSmallSize, theme::kTextMuted, ui::Align::Left, ui::FontRole::Regular);
    // These two nodes exist only on an add row, so looking them up outside this branch would
    // dereference a missing child.
    for (const char* n : {"addtxt", "addhint"}) {
      child(n)->touchable = false;
      child(n)->y = dy;
    }
  }
}

void CardListRow::sizeTexts() {
  const float body = services.layout.pt(theme::kBodyPt);
  const float small = services.layout.pt(theme::kSmallPt);
  if (addRow) {
    card_text::setSize(*child("addtxt"), body);
    card_text::setSize(*child("addhint"), small);
    // The language is read at the time of this call, not in the constructor.
    art::showLanguage(*this, services.state.LANG);
  }
}

CardListShadow::CardListShadow() : ui::Node("cardlistsha") {
  constexpr float steps = 6;
  for (int i = 0; i < static_cast<int>(steps); ++i) {
    // Six bands of 5 units make a shadow 30 high, with alpha falling 40, 34, 28, 22, 16, 10. An
    // eighth band would compute 40 - 42 = -2, which wraps to 254 in the unsigned byte.
    addRect({-CardListRow::kWidth / 2, static_cast<float>(i) * 5, CardListRow::kWidth, 5},
            ui::Color::rgb(0x000000, static_cast<std::uint8_t>(40 - i * 6)));
  }
  touchable = false;
}

}  // namespace kelo
