// dashboxmain: artwork of the wide tile and the card carousel: build, drag, settle, flips
// and the back-side buttons.
#include "dashboard/dash_box_main.h"

#include <algorithm>
#include <cmath>

#include "cards/card_select.h"
#include "dashboard/qr_sheet.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/theme.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// 222 - 509 = -287, so the tile spans x = -287 to 731 around the centre line at 222.
constexpr float kL = dashboxmain::kCentre - dashboxmain::kWidth / 2;
constexpr float kW = dashboxmain::kWidth;
constexpr float kH = dashboxmain::kHeight;
constexpr float kRadius = 40;
constexpr float kDotsY = 728;
constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);

void buildCarouselArtwork(ui::Node& face, float openSize) {
  // A red band with soft rings behind the cards, and an open row along the foot.
  face.addRect({kL, 0, kW, kH}, theme::kPrimary, kRadius);
  face.addEllipse({kL + kW - 330, -160, 520, 520}, ui::Color::rgb(0xFFFFFF, 18));
  face.addEllipse({kL - 200, 420, 560, 560}, ui::Color::rgb(0xFFFFFF, 14));
  face.addEllipse({dashboxmain::kCentre - 360, dashboxmain::kStripY - 230, 720, 460}, ui::Color::rgb(0xFFFFFF, 22));
  // The foot row runs from y = 744 to 884, which leaves the same margin of 36 below it as at its
  // sides.
  face.addRect({kL + 36, kH - 176, kW - 72, 140}, ui::Color::rgb(0xFFFFFF, 235), 28);
  art::bilingual(face, "open", "View my cards", "ดูบัตรของฉัน", {kL + 84, kH - 176, kW - 260, 140}, openSize,
                 theme::kPrimary);
  // Chevron.
  face.addPolygon({{kL + kW - 120, kH - 128},
                   {kL + kW - 108, kH - 140},
                   {kL + kW - 72, kH - 106},
                   {kL + kW - 108, kH - 72},
                   {kL + kW - 120, kH - 84},
                   {kL + kW - 96, kH - 106}},
                  theme::kPrimary);
}

// Face 1 is the dim dot and face 2 the full white one; showCurrent switches between them. The
// ellipse is centred on the dot's origin, so `x` is the dot's centre within the row.
ui::Node& makeDot(ui::Node& row, int i) {
  ui::Node& dot = row.addNode("dot");
  dot.x = dashboxmain::kDotPitch * static_cast<float>(i);
  dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, ui::Color::rgb(0xFFFFFF, 110));
  dot.addFace().addEllipse({-8.5f, -8.5f, 17, 17}, kWhite);
  dot.setFace(1);
  return dot;
}

}  // namespace

dashboxmain::dashboxmain(AppState& appState, const CardServices& cardServices, Overlays& shellOverlays,
                         Operations& operations, TileHolder& tileHolder)
    : ui::Node("dashboxmain"),
      state(appState),
      cards(cardServices),
      overlays(shellOverlays),
      ops(operations),
      holder(tileHolder),
      stage_(cardServices.stage),
      timers_(cardServices.platform.timers),
      darea(addNode("darea")),
      l(addNode("l")),
      txt1(art::textNode(*this, "txt1", "", {kL + 48, 34, kW - 96, 70}, 50, kWhite, ui::Align::Left,
                         ui::FontRole::Bold)),
      txt2(art::textNode(*this, "txt2", "", {kL + 48, 634, kW - 96, 60},
                         cardServices.layout.atLeast(38, theme::kSmallPt), kWhite, ui::Align::Center,
                         ui::FontRole::Bold)),
      txt3(art::textNode(*this, "txt3", "", {kL + 48, 104, kW - 96, 48},
                         cardServices.layout.atLeast(theme::kSmallSize, theme::kMinPt), kWhite)),
      dotplace(addNode("dotplace")),
      cardplace(addNode("cardplace")),
      addinfo(addNode("addinfo")) {
  buildCarouselArtwork(addFace(), cards.layout.atLeast(40, theme::kBodyPt));
  // Transparent, but it gives the drag area the whole tile as its shape.
  darea.addRect({kL, 0, kW, kH}, ui::Color::rgb(0xFFFFFF, 0));
  l.addRect({kL, 0, kW, kH}, theme::kHighlight, kRadius);
  l.alpha = 0;
  // The captions and dots take no touches, so they don't get in the way of a press on the tile.
  for (ui::Node* t : {&txt1, &txt2, &txt3, &dotplace}) t->touchable = false;
  dotplace.y = kDotsY;
  cardplace.y = kStripY;
  // The add-card hint, in the place of the card's line (a tile without cards has none).
  addinfo.y = 636;
  addinfo.addRect({kCentre - 400, 0, 800, 80}, ui::Color::rgb(0x000000, 46), 40);
  art::bilingual(addinfo, "txt", "Tap the blank card to add a card", "แตะบัตรว่างเพื่อเพิ่มบัตร", {kCentre - 400, 0, 800, 80},
                 cards.layout.atLeast(theme::kSmallSize, theme::kMinPt), kWhite, ui::Align::Center,
                 ui::FontRole::Regular);
  addinfo.visible = false;
  // Cards beyond the tile's edges stay hidden.
  auto mask = std::make_unique<ui::Node>("m");
  mask->addRect({kL, 0, kW, kH}, kWhite, kRadius);
  setMask(std::move(mask));
}

// The hold timer and both release listeners capture `this`, so they must be gone before the tile
// is. The two keys, `this` and `&funcdo`, tell the card press from the button press; a rebuild of
// the dashboard can destroy the tile during either.
dashboxmain::~dashboxmain() {
  if (holdTimer_ != 0) timers_.cancel(holdTimer_);
  stage_.removeReleaseListener(this);
  stage_.removeReleaseListener(&funcdo);
}

// The fallback to 1 keeps CARDresize from dividing by zero.
float dashboxmain::stageScale() const {
  const float s = std::abs(stageTransform().a);
  return s > 0 ? s : 1;
}

void dashboxmain::showArtwork(int artwork) {
  setFace(artwork);
  art::showLanguage(*this, state.LANG);
}

void dashboxmain::CloseAllLight() { l.alpha = 0; }

// Each card takes six values: caption, carduser, card type, then cardVAL1 to cardVAL3. For card 1
// these are VAL[6] to VAL[11]. cardCount() divides by six and rounds down, so an incomplete record
// at the end is left out.
void dashboxmain::INI(int type, const std::string& list) {
  if (type != 1) return;
  // A rebuilt tile starts with nowon = 0; the holder still has the position of the tile before it.
  nowon = holder.dashsecard;
  VAL = wire::split(list, wire::kSub);
  const int n = cardCount();
  addinfo.visible = n == 0;

  CloseAllLight();
  cards.tween.kill(cardplace);
  cardplace.removeChildren();
  dotplace.removeChildren();
  // slots_ holds plain pointers into cardplace, so it must be emptied together with cardplace's
  // children.
  slots_.clear();

  // Centres the n + 1 dots, each 17 wide with gaps of 10. With two cards the row is 3 * 17 + 2 *
  // 10 = 71 wide, half of it rounds down to 35, and the first dot's centre is at 222 + 8.5 - 35 =
  // 195.5. An empty list has one dot, on the centre line.
  dotplace.x = VAL.size() <= 1 ? kCentre : kCentre + 8.5f - std::floor(((n + 1) * 17.0f + n * 10.0f) / 2);
  const float cardScale = kCardWidth / cardselectinside::kWidth;
  // Shared by the real cards and the add-card slot, so both get the same presses and a dot. Slot,
  // dot and slots_ entry are added together, which keeps their indexes equal. The press handlers
  // outlive this call and therefore copy `i`.
  auto addSlot = [&](int i) -> cardselect& {
    cardselect& c = cardplace.make<cardselect>(cards, cardScale);
    c.name = "slot" + std::to_string(i);
    c.x = kPitch * static_cast<float>(i);
    c.scaleX = c.scaleY = cardScale;
    c.frontAtRest();
    c.inside.darea.onPress = [this, i](ui::PointerEvent& e) { CARDdown(e, i); };
    c.inside.cover.onPress = [this, i](ui::PointerEvent& e) { CARDdown(e, i); };
    slots_.push_back(&c);
    makeDot(dotplace, i);
    return c;
  };
  for (int i = 0; i < n; ++i) {
    cardselect& c = addSlot(i);
    cardselectinside& f = c.inside;
    f.carduser = VAL[6 * i + 1];
    f.cardVAL1 = VAL[6 * i + 3];
    f.cardVAL2 = VAL[6 * i + 4];
    f.cardVAL3 = VAL[6 * i + 5];
    // The first card shows "main" and hides "b4"; the other cards do the reverse.
    f.cover.child("main")->visible = i == 0;
    f.cover.child("b4")->visible = i != 0;
    for (int b = 1; b <= 4; ++b) {
      f.cover.child("b" + std::to_string(b))->onPress = [this, i, b](ui::PointerEvent& e) { btndo(i, b, e); };
    }
    f.cover.visible = false;
    int cardType = 0;
    try {
      // std::stoi throws on empty text, on text without a leading number and on overflow; such a
      // card is treated as type 0 rather than ending the build.
      cardType = std::stoi(VAL[6 * i + 2]);
    } catch (...) {
      cardType = 0;
    }
    // Types 0 to 6 map to faces 1 to 7, and other numbers to face 1. showCurrent takes face 1 for
    // a blank card, so a type 0 card shows the add-card hint too.
    f.setFace(cardType >= 0 && cardType <= 6 ? cardType + 1 : 1);
  }
  // Slot n, after the last card, is the add-card slot. It has no record in VAL, so code that reads
  // VAL by slot must first check the slot against cardCount().
  addSlot(n).inside.setFace(1);

  // An index kept from before may lie beyond the rebuilt slots (cards were removed).
  nowon = std::clamp(nowon, 0, n);
  holder.dashsecard = nowon;
  // Puts the current slot on the centre line: slot 2 gives 222 - 2 * 1019 = -1816.
  cardplace.x = kCentre - kPitch * static_cast<float>(nowon);
  showCurrent();
  restStrip();
}

// With nowon = 2 and six slots, slots 1 to 3 are opaque and 0, 4 and 5 transparent. The neighbours
// stay ready for the start of a swipe.
void dashboxmain::restStrip() {
  for (size_t i = 0; i < slots_.size(); ++i)
    slots_[i]->alpha = std::abs(static_cast<int>(i) - nowon) <= 1 ? 1.0f : 0.0f;
}

void dashboxmain::freeStrip() {
  for (cardselect* c : slots_) c->alpha = 1;
}

void dashboxmain::moveStrip(float x, ui::Ease ease) {
  freeStrip();
  ui::Props to;
  to.x = x;
  // restStrip reads nowon when the strip arrives, not now, so a caller may still change nowon
  // after this call, as CARDup and CARDresize do.
  cards.tween.to(cardplace, 30, to, ease, 0, [this] { restStrip(); });
}

void dashboxmain::showCurrent() {
  const int n = cardCount();
  // The bounds test comes first; the slot's face is looked up only for a real card.
  const bool blank = nowon >= n || slots_[static_cast<size_t>(nowon)]->inside.face() == 1;
  addinfo.visible = blank;
  // The add-card slot has no caption, so the line is emptied for it.
  art::setText(txt2, nowon < n ? VAL[6 * static_cast<size_t>(nowon)] : std::string());
  for (cardselect* c : slots_) {
    if (c->showsBack()) c->flipToFront();
  }
  for (size_t i = 0; i < dotplace.children().size(); ++i) {
    dotplace.children()[i]->setFace(static_cast<int>(i) == nowon ? 2 : 1);
  }
}

// A press may become a tap, a swipe or a hold, and CARDup decides which. The running tween is
// stopped first so that it doesn't pull the strip against the finger. The release is listened for
// on the stage, not on the card, because the finger may have left the card by then.
void dashboxmain::CARDdown(ui::PointerEvent& event, int slot) {
  overlays.Vibrate(0);
  cards.tween.kill(cardplace);
  tmpMouseX = event.stageX;
  itemse = slot;
  freeStrip();
  const float width = cardplace.width();
  // The strip's x may go from 400 - width to 400. The zero height pins it to kStripY, so it moves
  // sideways only.
  stage_.startDrag(cardplace, {400 - width, kStripY, width, 0});
  stage_.addReleaseListener(this, [this](ui::PointerEvent&) { CARDup(); });
  holdOnCode(event, slot);
}

// Arms the timer only if the slot is a real card with its front up and the press lies on a code
// that has been drawn. An earlier timer is cancelled first, so at most one is pending.
void dashboxmain::holdOnCode(const ui::PointerEvent& event, int slot) {
  timers_.cancel(holdTimer_);
  holdTimer_ = 0;
  codeShown_ = false;
  if (slot < 0 || slot >= cardCount()) return;
  cardselect& card = *slots_[static_cast<size_t>(slot)];
  if (card.state() != cardselect::State::FrontAtRest && card.state() != cardselect::State::StillFront) return;
  const ui::Node* code = card.inside.child("qrplace");
  if (!code || code->content.empty() || !code->stageBounds().contains({event.stageX, event.stageY})) return;
  // The timer keeps its own copy of the image pointer and doesn't return to the card's node when
  // it fires.
  const platform::ImagePtr image = std::get<ui::Bitmap>(code->content.front()).image;
  holdTimer_ = timers_.once(QrSheet::kHoldMs, [this, slot, image] {
    // The timer has fired, so its id is cleared before any of the early returns.
    holdTimer_ = 0;
    // Still held where it was pressed: the code opens large instead of a flip.
    if (itemse != slot || std::abs(stage_.pointerX() - tmpMouseX) > state.CLICKLIMIT) return;
    auto* sheet = dynamic_cast<QrSheet*>(overlays.popContent(QrSheet::kPopId));
    // Without a sheet codeShown_ stays false, and the release counts as an ordinary tap.
    if (!sheet) return;
    // The release listener stays in place: CARDup still runs when the finger lifts, and clears
    // codeShown_.
    if (stage_.dragging() == &cardplace) stage_.stopDrag();
    codeShown_ = true;
    overlays.Vibrate(1);
    sheet->open(image);
  });
}

// Ends the press in one of three ways: nothing more after the code was opened large, CARDresize
// after a swipe, or the tap action of the pressed slot.
void dashboxmain::CARDup() {
  stage_.removeReleaseListener(this);
  timers_.cancel(holdTimer_);
  holdTimer_ = 0;
  if (stage_.dragging() == &cardplace) stage_.stopDrag();
  if (codeShown_) {
    codeShown_ = false;
    itemse = -1;
    return;
  }
  // Compared in stage units, without the tile's scale, just as the hold timer does.
  const float d = std::abs(stage_.pointerX() - tmpMouseX);
  if (d > state.CLICKLIMIT) {
    CARDresize();
    overlays.Vibrate(0);
    return;
  }
  if (itemse < 0 || itemse >= static_cast<int>(slots_.size())) return;
  const int slot = itemse;
  itemse = -1;
  // A tap can also land on a neighbour, or the strip may have slipped a little under the finger,
  // so it is brought to rest on the pressed slot.
  moveStrip(kCentre - kPitch * static_cast<float>(slot), ui::Ease::QuintOut);
  // The strip now shows the pressed slot: it becomes the current one.
  if (slot != nowon) showSlot(slot);
  cardselect& card = *slots_[static_cast<size_t>(slot)];
  if (slot == cardCount()) {
    overlays.Vibrate(1);
    ops.call("callqr");
  } else if (card.state() == cardselect::State::FrontAtRest || card.state() == cardselect::State::StillFront) {
    card.flipToBack();
    overlays.Vibrate(0);
  } else if (card.state() == cardselect::State::BackAtRest) {
    card.flipToFront();
    overlays.Vibrate(0);
  }
}

void dashboxmain::showSlot(int slot) {
  nowon = slot;
  // Kept in the holder so that the next rebuild opens on this slot.
  holder.dashsecard = nowon;
  showCurrent();
}

// Picks the slot to settle on after a swipe. The strip has already followed the finger, and the
// finger's distance is added once more, so a short swipe is enough to turn a card.
void dashboxmain::CARDresize() {
  const float x = cardplace.x;
  // Stage distance divided by the tile's scale gives tile units, the units of cardplace.x.
  const float d = std::abs(stage_.pointerX() - tmpMouseX) / stageScale();
  const float width = cardplace.width();
  const int n = cardCount();
  if (VAL.size() <= 1) {
    moveStrip(kCentre, ui::Ease::BackOut);
  } else if (stage_.pointerX() > tmpMouseX) {
    // k counts slots to the left of the first, so it is 0 or negative.
    const int k = static_cast<int>(std::ceil((x + d) / 845));
    // From slot 2 (x = -1816) a swipe of 300 to the right leaves x at -1516; (-1516 + 300) / 845 =
    // -1.44 rounds up to -1, which is slot 1. For k = 0 the target is 222, the test fails and the
    // strip springs back to the first slot.
    if (kPitch * k + kCentre <= 0) {
      const int slot = std::max(k, -n);
      moveStrip(kPitch * slot + kCentre, ui::Ease::QuintOut);
      nowon = slot;
    } else {
      moveStrip(kCentre, ui::Ease::BackOut);
      nowon = 0;
    }
  } else {
    // From slot 0 (x = 222) a swipe of 300 to the left leaves x at -78; (-78 - 300) / 845 = -0.45
    // rounds down to -1, which is slot 1.
    const int k = static_cast<int>(std::floor((x - d) / 845));
    if (kPitch * k + kCentre > 845 - width) {
      const int slot = std::clamp(k, -n, 0);
      moveStrip(kPitch * slot + kCentre, ui::Ease::QuintOut);
      nowon = slot;
    } else {
      // The last slot's resting place (845 - 40 - width for a 583-wide card; ours is wider).
      moveStrip(kCentre - kPitch * static_cast<float>(n), ui::Ease::BackOut);
      nowon = n;  // past the end: the last slot
    }
  }
  // The branches above may leave nowon negative (-2 for slot 2); the sign is dropped here, before
  // anything uses it as an index.
  showSlot(std::abs(nowon));
}

// Starts the same drag as CARDdown, but with its own listener key, so that the release reaches
// btnUp. btnobj, funcdo and btnSlot_ carry the pressed button over to it.
void dashboxmain::btndo(int slot, int number, const ui::PointerEvent& event) {
  ui::Node* b = slots_[static_cast<size_t>(slot)]->inside.cover.child("b" + std::to_string(number));
  if (!b) return;
  overlays.Vibrate(0);
  btnobj = b;
  funcdo = number;
  btnSlot_ = slot;
  if (ui::Node* light = b->child("l")) light->alpha = 0.1f;
  // The buttons fill the back: a swipe that starts on one still turns the carousel.
  cards.tween.kill(cardplace);
  tmpMouseX = event.stageX;
  freeStrip();
  const float width = cardplace.width();
  stage_.startDrag(cardplace, {400 - width, kStripY, width, 0});
  stage_.addReleaseListener(&funcdo, [this](ui::PointerEvent&) { btnUp(); });
}

void dashboxmain::btnUp() {
  stage_.removeReleaseListener(&funcdo);
  if (stage_.dragging() == &cardplace) stage_.stopDrag();
  if (btnobj) {
    if (ui::Node* light = btnobj->child("l")) light->alpha = 0;
  }
  btnobj = nullptr;
  // Same limit as for a card: beyond it the press was a swipe, and the button does nothing.
  if (std::abs(stage_.pointerX() - tmpMouseX) > state.CLICKLIMIT) {
    CARDresize();
    overlays.Vibrate(0);
    return;
  }
  overlays.Vibrate(1);
  // The strip may have moved by less than the limit; this takes it back to the current slot.
  moveStrip(kCentre - kPitch * static_cast<float>(nowon), ui::Ease::QuintOut);
  if (btnSlot_ < 0 || btnSlot_ >= cardCount()) return;
  // Both values must be set before the operation is called, since it gets no arguments. The
  // parameter is the card's second value, the one INI stored as carduser: VAL[7] for card 1.
  state.FACEIDAfter = funcdo;
  state.FACEIDPARA = VAL[6 * static_cast<size_t>(btnSlot_) + 1];
  ops.call("FACEID");
}

}  // namespace kelo
