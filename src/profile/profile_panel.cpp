// ProfilePanel: the panel's parts and their layout.
#include "profile/profile_panel.h"

#include <algorithm>

#include "platform/platform.h"
#include "profile/profile_art.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/load_anim.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

constexpr float kPictureBox = 300;
// The centre of the picture: -520 + 40 + 150 + 10 = -320 across and 500 + 20 = 520 down. The
// 300-unit box therefore spans 370 to 670 and straddles the card's top edge at 500.
constexpr float kPictureX = -ProfilePanel::kHalfWidth + 40 + kPictureBox / 2 + 10;
constexpr float kPictureY = ProfilePanel::kCardTop + 20;
constexpr float kGap = 24;

// Makes an empty text for PROFILESHOW to fill. The size 32 is a placeholder that the layout
// replaces, and touch is off so that the text does not take presses meant for the panel.
ui::Node& text(ui::Node& parent, std::string name, ui::Color color, ui::FontRole role) {
  ui::Node& n = parent.addNode(std::move(name));
  n.addText("", {}, 32, color, ui::Align::Left, role);
  n.touchable = false;
  return n;
}

// The spinner sits at the background picture's resting place but is a child of the panel, not of
// pb, so the picture's tilt and scaling do not move it.
ui::Node& spinner(ui::Node& parent, platform::Timers& timers) {
  auto s = std::make_unique<LoadAnim>(timers, ui::Color::rgb(0xFFFFFF));
  s->name = "loadshow";
  s->x = 0;
  s->y = 270;
  s->scaleX = s->scaleY = 3;
  s->touchable = false;
  s->visible = false;
  return parent.add(std::move(s));
}

}  // namespace

// The references are bound in declaration order, which is also the order the children are added,
// so reordering the members reorders the nodes. header must precede pb, and pb its two holders.
// The spinner takes the appTimers parameter because the timers member is bound last.
ProfilePanel::ProfilePanel(AppState& appState, platform::Timers& appTimers)
    : ui::Node("profile"),
      darea(addNode("darea")),
      header(addNode("header")),
      pb(header.addNode("pb")),
      pbImgplace(pb.addNode("imgplace")),
      pbImgplacetmp(pb.addNode("imgplacetmp")),
      loadshow(spinner(*this, appTimers)),
      card(addNode("card")),
      ring(addNode("ring")),
      pf(addNode("pf")),
      t1(text(*this, "t1", theme::kText, ui::FontRole::Bold)),
      t2(text(*this, "t2", theme::kText, ui::FontRole::Regular)),
      t3(text(*this, "t3", theme::kTextMuted, ui::FontRole::Regular)),
      t4(text(*this, "t4", theme::kTextMuted, ui::FontRole::Regular)),
      f1(text(*this, "f1", theme::kText, ui::FontRole::Bold)),
      f2(text(*this, "f2", theme::kText, ui::FontRole::Bold)),
      ftxt(addNode("ftxt")),
      pbbtn(addNode("pbbtn")),
      btn(addNode("btn")),
      state(appState),
      timers(appTimers) {
  // The panel must start hidden: PROFILEcreate plays the entrance only for a panel that is not
  // visible.
  visible = false;
  header.touchable = false;
  card.touchable = false;
  ring.touchable = false;
  pb.x = 0;
  pb.y = 270;
  pb.touchable = false;
  art::drawPicture(pf, kPictureBox, true, timers, 4);
  pf.x = kPictureX;
  pf.y = kPictureY;
  // The ring is 324 across, leaving a 12-unit border in the card's colour around the 300-unit
  // picture.
  ring.addEllipse(
      {kPictureX - kPictureBox / 2 - 12, kPictureY - kPictureBox / 2 - 12, kPictureBox + 24, kPictureBox + 24},
      theme::kCard);
  pbbtn.alpha = 0.8f;
  for (const char* n : {"cover", "loadshow"}) {
    if (ui::Node* c = pf.child(n)) c->touchable = false;
  }
  // Builds once with the default sizes, so contentBottom and the press areas match real content
  // before PROFILEcreate supplies the device's sizes.
  layout(Type{});
}

// Places the parts from top to bottom with a running y. It runs again on each PROFILEcreate, so
// the mask is replaced and the header and darea are cleared before they are drawn anew.
void ProfilePanel::layout(const Type& type) {
  // Half the screen width in panel units, at least the card's 520. A W of 2400 with MUL 1 gives
  // 1200, and the picture scale below becomes 3600 / 2038, about 1.77; a W of 750 gives 375,
  // raised to 520, and a scale of about 1.10.
  const float stageHalf = std::max(kHalfWidth, state.W / (state.MUL > 0 ? state.MUL : 1) / 2);
  // The background picture shows across the whole screen width, down into the card.
  auto clip = std::make_unique<ui::Node>("m");
  clip->addRect({-stageHalf, 0, 2 * stageHalf, kHeaderH}, theme::kCard);
  header.setMask(std::move(clip));
  header.clearContent();
  header.addRect({-stageHalf, 0, 2 * stageHalf, kHeaderH}, theme::kPrimaryDark);
  // On a wide screen the picture grows so that its sideways tilt (300 units and 25 degrees
  // each way) never shows its edge.
  pb.scaleX = pb.scaleY = std::max(1.f, (2 * stageHalf + 1200) / 2038);

  profile_art::drawCameraButton(pbbtn, type.target);
  // The button is drawn around its origin, so half the target is taken off: at 132 its centre is
  // 520 - 24 - 66 = 430.
  pbbtn.x = kHalfWidth - 24 - type.target / 2;
  pbbtn.y = kCardTop - 20 - type.target / 2;

  const float left = -kHalfWidth + 40;
  const float width = 2 * kHalfWidth - 80;
  float y = kPictureY + kPictureBox / 2 + kGap;
  // A line the account lacks (no first and last name, no LINE name) takes no room.
  auto line = [&](ui::Node& n, float size, float lead, bool shown) {
    const float h = size * lead;
    art::restyle(n, {left, y, width, h}, size);
    n.visible = shown;
    if (shown) y += h;
  };
  // With the default sizes y starts at 694 and grows by 81, 60.8, 51 and 51 to 937.8 when all four
  // lines show. A hidden line is still restyled, so its size is ready for PROFILESHOW.
  line(t1, type.title, 1.5f, true);
  line(t2, type.body, 1.6f, !state.Uname.empty() || !state.Ulname.empty());
  line(t3, type.small, 1.7f, !state.LINEDISPLAY.empty());
  line(t4, type.small, 1.7f, true);

  // Counts: following on the left half, followers on the right.
  y += kGap;
  const float column = width / 2;
  const float countH = type.title * 1.5f;
  art::restyle(f1, {left, y, column, countH}, type.title);
  art::restyle(f2, {left + column, y, column, countH}, type.title);
  // These texts were created left-aligned, so they are centred here in their columns.
  for (ui::Node* n : {&f1, &f2}) {
    for (ui::Drawable& d : n->content.edit()) {
      if (auto* t = std::get_if<ui::Text>(&d)) t->align = ui::Align::Center;
    }
  }
  y += countH;
  const float labelH = type.small * 1.7f;
  profile_art::drawCountLabels(ftxt, left, left + column, y, column, labelH, type.small);
  if (ui::Node* labels = ftxt.child("labels")) labels->setFace(state.LANG + 1);
  y += labelH + 2 * kGap;

  // The button is at least as tall as the press area: 38 * 2.2 is 83.6, so the default target of
  // 132 wins.
  const float btnH = std::max(type.target, type.body * 2.2f);
  profile_art::drawRemovalButton(btn, width, btnH, type.body);
  btn.x = left;
  btn.y = y;
  if (ui::Node* label = btn.child("label")) label->setFace(state.LANG + 1);
  y += btnH + 3 * kGap;

  // bottom_ must be set before the card and darea are drawn, as both end there, and the drag reads
  // it through contentBottom.
  bottom_ = y;
  profile_art::drawCard(card, kCardTop, bottom_, kHalfWidth);
  darea.clearContent();
  // A fully transparent area over the whole screen width, so that drags can also start beside the
  // card.
  darea.addRect({-stageHalf, 0, 2 * stageHalf, bottom_}, ui::Color::rgb(0xFFFFFF, 0));
}

void ProfilePanel::CloseAllLight() {
  if (ui::Node* c = pf.child("cover")) c->alpha = 0;
  pbbtn.alpha = 0.8f;
  if (ui::Node* l = btn.child("l")) l->alpha = 0;
}

float ProfilePanel::contentBottom() const { return bottom_; }

}  // namespace kelo
