// cardboxin: artwork of an item line and its icon loader.
#include "cards/card_box_in.h"

#include <algorithm>

#include "cards/card_face.h"
#include "server/images.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// Draws an item line with an icon plate, two texts and a two-faced cost mark. The constructor
// builds the fixed artwork; arrangeTexts later lays out the texts from their current sizes, so
// text and size must be set before it runs.
constexpr ui::Color kIconPlate = ui::Color::rgb(0xF2F2F4);
constexpr ui::Color kCostPlate = ui::Color::rgb(0xF7E6E6);

ui::Node& iconBox(ui::Node& line) {
  line.addRect({0, 7, 80, 80}, kIconPlate, 16);
  ui::Node& box = line.addNode("imgplace");
  box.y = 7;
  return box;
}

// The amount's text sits outside both faces, so the face handlers switch its visibility. The plate
// ends at the line's right edge, 687 + 200 = 887.
ui::Node& costMark(ui::Node& line) {
  ui::Node& c = line.addNode("cost");
  c.x = cardboxin::kWidth - 200;
  c.y = 17;
  // No cost: a quiet dash.
  c.addFace().addRect({120, 27, 60, 6}, theme::kDivider, 3);
  // A cost: the amount on a pale red plate.
  c.addFace().addRect({0, 0, 200, 60}, kCostPlate, 30);
  ui::Node& t =
      art::textNode(c, "txt", "", {10, 0, 170, 60}, 34, theme::kPrimary, ui::Align::Right, ui::FontRole::Bold);
  t.visible = false;
  c.onFaceEnter(1, [&t] { t.visible = false; });
  c.onFaceEnter(2, [&t] { t.visible = true; });
  return c;
}

}  // namespace

cardboxin::cardboxin(Images& pictures)
    : ui::Node("cardboxin"),
      images(pictures),
      imgplace(iconBox(*this)),
      txt1(art::body(
          art::textNode(*this, "txt1", "", {104, 0, 540, 52}, 34, theme::kText, ui::Align::Left, ui::FontRole::Bold))),
      txt2(art::textNode(*this, "txt2", "", {104, 56, 540, 36}, 28, theme::kTextMuted)),
      cost(costMark(*this)) {
  addRect({0, 0, kWidth, kHeight}, ui::Color::rgb(0xFFFFFF, 0));
  addRect({104, kHeight - 2, kWidth - 104, 2}, theme::kDivider);
}

void cardboxin::arrangeTexts(const ui::Stage& stage) {
  constexpr float kLine = 1.3f;  // a row's height for its type size, Thai marks included
  constexpr float kColumnX = 104, kColumnW = 540;
  auto& top = std::get<ui::Text>(txt1.content.edit().front());
  auto& bottom = std::get<ui::Text>(txt2.content.edit().front());
  // Sizes 34 and 28 need 62 * 1.3 = 80.6, within 90, so they stack; 40 and 36 need 98.8 and share
  // one row.
  if ((top.size + bottom.size) * kLine <= kHeight - 4) {
    top.box = {kColumnX, 0, kColumnW, top.size * kLine};
    bottom.box = {kColumnX, top.box.h, kColumnW, bottom.size * kLine};
    bottom.align = ui::Align::Left;
    return;
  }
  bottom.box = {kColumnX, 0, kColumnW, kHeight};
  // Set in both branches, as an earlier call may have left the other alignment.
  bottom.align = ui::Align::Right;
  const float gap = bottom.text.empty() ? 0 : stage.textWidth(bottom) + 20;
  // A secondary text 120 wide leaves 540 - 140 = 400; the main text keeps at least 270.
  top.box = {kColumnX, 0, std::max(kColumnW / 2, kColumnW - gap), kHeight};
  const float size = top.size;
  // Equal largest and smallest sizes rule out shrinking, so a long text is cut instead.
  art::fitText(txt1, stage, top.text, size, size);
}

void cardboxin::ShowIcon(const std::string& id) {
  images.show(imgplace, PictureKind::ItemIcon, id, 80, 80, LoadStyle::Quiet);
}

}  // namespace kelo
