// The wide tile's card carousel: slots and dots, swipes and their settle, flips, the kept
// position, and the back-side buttons.
#include "dash_fixture.h"

#include <algorithm>
#include <cmath>

#include "dashboard/qr_sheet.h"
#include "server/caches.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/theme.h"

namespace kelo {
namespace {

using State = cardselect::State;

class Carousel : public test::DashFixture {
 protected:
  float stripX() { return wide().cardplace.x; }
  float stripWidth(int cards) { return dashboxmain::kPitch * static_cast<float>(cards) + dashboxmain::kCardWidth; }
  // Swipes and lets the settle finish.
  void swipeAndSettle(float dx) {
    swipe(dx);
    h.frames(31);
  }
  void tapCard(int slot) { h.tap(wide().slots()[static_cast<size_t>(slot)]->inside.darea); }
  int currentDot() {
    int current = -1;
    const auto& dots = wide().dotplace.children();
    for (size_t i = 0; i < dots.size(); ++i) {
      if (dots[i]->face() == 2) {
        EXPECT_EQ(current, -1) << "two current dots";
        current = static_cast<int>(i);
      }
    }
    return current;
  }
};

TEST_F(Carousel, TwoCardsGiveThreeSlotsAndThreeDots) {
  serveCards({test::kStudent, test::kStaff});
  open();
  const auto& slots = wide().slots();
  ASSERT_EQ(slots.size(), 3u);
  ASSERT_EQ(wide().dotplace.children().size(), 3u);
  // Dots 17 wide and 10 apart, centred on the carousel's centre line.
  EXPECT_FLOAT_EQ(wide().dotplace.x, 222 + 8.5f - 35);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(slots[i]->x, 1019.f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(wide().dotplace.children()[i]->x, 27.f * static_cast<float>(i));
    EXPECT_EQ(slots[i]->state(), State::FrontAtRest);
    EXPECT_FALSE(slots[i]->inside.cover.visible);
  }
  EXPECT_EQ(slots[0]->inside.face(), 3);
  EXPECT_EQ(slots[0]->inside.carduser, "512");
  EXPECT_EQ(slots[0]->inside.child("txt2")->textContent(), "Miss Suda Rakdee");
  EXPECT_EQ(slots[1]->inside.face(), 4);
  EXPECT_EQ(slots[2]->inside.face(), 1);
  EXPECT_EQ(h.fake.qr.encoded, (std::vector<std::string>{"512", "00123"}));
  // The first card's back shows the main-card badge, the others button 4.
  EXPECT_TRUE(slots[0]->inside.cover.child("main")->visible);
  EXPECT_FALSE(slots[0]->inside.cover.child("b4")->visible);
  EXPECT_FALSE(slots[1]->inside.cover.child("main")->visible);
  EXPECT_TRUE(slots[1]->inside.cover.child("b4")->visible);
  EXPECT_FLOAT_EQ(stripX(), 222);
  EXPECT_FLOAT_EQ(wide().cardplace.width(), stripWidth(2));
  EXPECT_EQ(currentDot(), 0);
  EXPECT_FALSE(wide().addinfo.visible);
}

TEST_F(Carousel, SwipesSettleOnASlotOrSpringAtTheEnds) {
  struct Case {
    const char* what;
    int cards;
    std::vector<float> swipes;  // before the checked one
    float dx;
    int nowon;
    float x;
  };
  // Past the end the strip springs back onto the last slot's resting place, centred like the others.
  const float end2 = 222 - 2 * 1019;
  const float end1 = 222 - 1019;
  const Case cases[] = {
      {"right at the first card springs back", 2, {}, 200, 0, 222},
      {"left goes to the next card", 2, {}, -200, 1, 222 - 1019},
      // The last slot lies within the end bound (the strip is a card's width longer than its
      // slots' pitch): it is reached by a glide.
      {"left again reaches the add-card slot", 2, {-200}, -200, 2, 222 - 2038},
      {"left past the end springs at the end", 2, {-200, -200}, -200, 2, end2},
      {"right from the add-card slot", 2, {-200, -200}, 200, 1, 222 - 1019},
      {"right from the second card", 2, {-200}, 200, 0, 222},
      {"one card: left past the end stays on the add-card slot", 1, {-200}, -200, 1, end1},
      {"no card at all springs back", 0, {}, -300, 0, 222},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::string>> cards;
    for (int i = 0; i < c.cards; ++i) cards.push_back(i % 2 ? test::kStaff : test::kStudent);
    serveCards(cards);
    board().holder.dashsecard = 0;
    h.caches().LoadBYPASS = 1;
    open();
    for (float dx : c.swipes) swipeAndSettle(dx);
    swipeAndSettle(c.dx);
    EXPECT_EQ(wide().nowon, c.nowon);
    EXPECT_EQ(board().holder.dashsecard, c.nowon);
    EXPECT_NEAR(stripX(), c.x, 0.01);
    EXPECT_EQ(currentDot(), c.nowon);
    EXPECT_EQ(wide().addinfo.visible, c.nowon == c.cards);
    EXPECT_EQ(wide().txt2.textContent(),
              c.nowon < c.cards ? (c.nowon % 2 ? test::kStaff[0] : test::kStudent[0]) : std::string());
  }
}

// At rest the tile's mask shows one slot: those beyond the current one's neighbours are
// transparent, and every slot shows while the strip follows a finger or glides.
TEST_F(Carousel, AtRestOnlyTheCurrentSlotAndItsNeighboursAreDrawn) {
  serveCards(std::vector<std::vector<std::string>>(6, test::kStudent));
  open();
  auto drawn = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < wide().slots().size(); ++i) {
      if (wide().slots()[i]->alpha > 0) out.push_back(static_cast<int>(i));
    }
    return out;
  };
  EXPECT_EQ(drawn(), (std::vector<int>{0, 1}));
  const ui::Point p = h.centre(wide().slots()[0]->inside.darea);
  h.press(p.x, p.y);
  h.move(p.x - 100, p.y);
  EXPECT_EQ(drawn().size(), 7u) << "all slots while dragged";
  h.move(p.x - 200, p.y);
  h.release(p.x - 200, p.y);
  EXPECT_EQ(drawn().size(), 7u) << "all slots while it glides";
  h.frames(31);
  ASSERT_EQ(wide().nowon, 1);
  EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2}));
  // The drag's end bound still spans every slot: a long swipe left stops at the end.
  swipeAndSettle(-3000);
  EXPECT_EQ(drawn(), (std::vector<int>{5, 6}));
  EXPECT_EQ(wide().nowon, 6);
}

TEST_F(Carousel, PositionIsKeptAfterLeavingAndComingBack) {
  serveCards({test::kStudent, test::kStaff});
  open();
  swipeAndSettle(-200);
  ASSERT_EQ(wide().nowon, 1);
  board().DASHout();
  h.frames(61);
  open();  // from the young cache: a new tile
  EXPECT_EQ(wide().nowon, 1);
  EXPECT_FLOAT_EQ(stripX(), 222 - 1019);
  EXPECT_EQ(currentDot(), 1);
  EXPECT_EQ(wide().txt2.textContent(), "Staff room");
  // A rebuild by the layout keeps it too.
  board().DASHcreate();
  EXPECT_EQ(wide().nowon, 1);
}

TEST_F(Carousel, AKeptIndexBeyondTheSlotsIsBroughtWithinThem) {
  serveCards({test::kStudent, test::kStaff});
  board().holder.dashsecard = 6;  // cards were removed since
  open();
  EXPECT_EQ(wide().nowon, 2);
  EXPECT_EQ(board().holder.dashsecard, 2);
  EXPECT_FLOAT_EQ(stripX(), 222 - 2038);
  EXPECT_TRUE(wide().addinfo.visible);
}

TEST_F(Carousel, TapFlipsACardAndATapDuringTheFlipDoesNothing) {
  serveCards({test::kStudent, test::kStaff});
  open();
  cardselect& card = *wide().slots()[0];
  tapCard(0);
  EXPECT_EQ(card.state(), State::FlipToBack);
  h.frames(5);
  tapCard(0);  // during the flip
  EXPECT_EQ(card.state(), State::FlipToBack);
  h.frames(30);
  EXPECT_EQ(card.state(), State::BackAtRest);
  EXPECT_TRUE(card.inside.cover.visible);
  // The back layer takes the press: a tap on it turns the card back.
  h.tap(card.inside.cover);
  EXPECT_EQ(card.state(), State::FlipToFront);
  h.frames(5);
  h.tap(card.inside.cover);
  EXPECT_EQ(card.state(), State::FlipToFront);
  h.frames(30);
  EXPECT_EQ(card.state(), State::FrontAtRest);
  EXPECT_EQ(wide().nowon, 0);
}

TEST_F(Carousel, APressHeldOnTheCodeShowsItLargeAndATapClosesIt) {
  serveCards({test::kStudent, test::kStaff});
  open();
  cardselect& card = *wide().slots()[0];
  const ui::Node* code = card.inside.child("qrplace");
  ASSERT_TRUE(code && !code->content.empty());
  const ui::Point at = h.centre(*code);
  const ui::Node* sheet = h.overlays().popContent(QrSheet::kPopId);
  ASSERT_NE(sheet, nullptr);

  // Released before the hold time: a plain tap, the card flips.
  h.press(at.x, at.y);
  h.advance(QrSheet::kHoldMs - 100);
  h.release(at.x, at.y);
  EXPECT_EQ(card.state(), State::FlipToBack);
  EXPECT_EQ(h.overlays().popon, 0);
  h.frames(31);
  tapCard(0);  // back to the front
  h.frames(31);
  ASSERT_EQ(card.state(), State::FrontAtRest);

  // Held: the code opens large on the white sheet, and the release flips nothing.
  h.press(at.x, at.y);
  h.advance(QrSheet::kHoldMs);
  h.release(at.x, at.y);
  EXPECT_EQ(h.overlays().popon, 1);
  EXPECT_EQ(card.state(), State::FrontAtRest);
  h.frames(61);
  const ui::Rect onStage = sheet->find("code")->stageBounds();
  // Four fifths of the screen's shorter side, whole pixels a module.
  const float modules = static_cast<float>(std::get<ui::Bitmap>(code->content.front()).image->width);
  EXPECT_GT(onStage.w, 0.8f * std::min(h.state().W, h.state().H) - modules);
  EXPECT_NEAR(std::fmod(onStage.w + 0.5f, modules), 0.5f, 0.6f);
  EXPECT_GE(sheet->stageBounds().w, h.state().W - 1);  // the sheet covers the screen
  // A tap anywhere closes it.
  h.press(10, 10);
  h.release(10, 10);
  EXPECT_EQ(h.overlays().popon, 0);
  EXPECT_EQ(card.state(), State::FrontAtRest);
}

TEST_F(Carousel, AHeldPressThatMovesSwipesInstead) {
  serveCards({test::kStudent, test::kStaff});
  open();
  const ui::Point at = h.centre(*wide().slots()[0]->inside.child("qrplace"));
  h.press(at.x, at.y);
  h.move(at.x - 200, at.y);
  h.advance(QrSheet::kHoldMs);
  h.release(at.x - 200, at.y);
  EXPECT_EQ(h.overlays().popon, 0);
}

TEST_F(Carousel, TappingTheCardUnderTheFingerMakesItCurrent) {
  serveCards({test::kStudent, test::kStaff});
  open();
  const ui::Point centre = h.centre(wide().slots()[0]->inside.darea);
  swipe(-200);  // settles towards card 1, which is still on its way in
  ASSERT_EQ(wide().nowon, 1);
  h.press(centre.x, centre.y);  // stops the strip with card 0 under the finger
  h.release(centre.x, centre.y);
  EXPECT_EQ(wide().nowon, 0);
  EXPECT_EQ(board().holder.dashsecard, 0);
  EXPECT_EQ(currentDot(), 0);
  EXPECT_EQ(wide().txt2.textContent(), test::kStudent[0]);
  EXPECT_EQ(wide().slots()[0]->state(), State::FlipToBack);
  h.frames(31);
  EXPECT_FLOAT_EQ(stripX(), 222);
}

TEST_F(Carousel, ASwipeTurnsEveryBackToTheFront) {
  serveCards({test::kStudent, test::kStaff});
  open();
  tapCard(0);
  h.frames(30);
  ASSERT_EQ(wide().slots()[0]->state(), State::BackAtRest);
  swipeAndSettle(-200);
  EXPECT_EQ(wide().nowon, 1);
  h.frames(30);
  EXPECT_EQ(wide().slots()[0]->state(), State::FrontAtRest);
}

TEST_F(Carousel, AddCardSlotOpensTheScannerInsteadOfFlipping) {
  serveCards({test::kStudent, test::kStaff});
  open();
  swipeAndSettle(-200);
  swipeAndSettle(-200);
  ASSERT_EQ(wide().nowon, 2);
  const int impacts = h.fake.haptics.count("impact");
  tapCard(2);
  EXPECT_EQ(h.fake.haptics.count("impact"), impacts + 1);
  h.frames(40);
  EXPECT_EQ(wide().slots()[2]->state(), State::FrontAtRest);
  EXPECT_FLOAT_EQ(stripX(), 222 - 2038);
}

TEST_F(Carousel, BackSideButtonsAskForTheBiometricCheck) {
  struct Case {
    int slot;
    const char* button;
    int action;
    std::string card;
  };
  const Case cases[] = {{0, "b1", 1, "512"}, {0, "b3", 3, "512"}, {1, "b2", 2, "T00123"}, {1, "b4", 4, "T00123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    serveCards({test::kStudent, test::kStaff});
    board().holder.dashsecard = c.slot;
    h.caches().LoadBYPASS = 1;
    open();
    tapCard(c.slot);
    h.frames(30);
    ui::Node& button = *wide().slots()[static_cast<size_t>(c.slot)]->inside.cover.child(c.button);
    const size_t asked = h.fake.biometrics.reasons.size();
    const ui::Point p = h.centre(button);
    h.press(p.x, p.y);
    EXPECT_FLOAT_EQ(button.child("l")->alpha, 0.1f);
    EXPECT_EQ(h.fake.biometrics.reasons.size(), asked);
    h.release(p.x, p.y + 300);  // released anywhere, with no swipe across
    EXPECT_EQ(button.child("l")->alpha, 0);
    EXPECT_EQ(h.state().FACEIDAfter, c.action);
    EXPECT_EQ(h.state().FACEIDPARA, c.card);
    ASSERT_EQ(h.fake.biometrics.reasons.size(), asked + 1);
    EXPECT_EQ(h.fake.biometrics.reasons.back(), "Confirm Authentication to continue");
  }
  // The last check (button 4) leads to the not-yet-open alert, which has no function list.
  h.fake.biometrics.pending(true);
  EXPECT_EQ(h.overlays().DIALOG_FUNC, "");  // the last case was button 4: not yet open
}

TEST_F(Carousel, ASwipeStartingOnABackButtonTurnsTheCarouselAndAsksNothing) {
  serveCards({test::kStudent, test::kStaff});
  open();
  tapCard(0);
  h.frames(30);
  ASSERT_EQ(wide().slots()[0]->state(), State::BackAtRest);
  ui::Node& button = *wide().slots()[0]->inside.cover.child("b2");
  const ui::Point p = h.centre(button);
  h.press(p.x, p.y);
  h.move(p.x - 200, p.y);
  h.release(p.x - 200, p.y);
  h.frames(31);
  EXPECT_TRUE(h.fake.biometrics.reasons.empty());
  EXPECT_EQ(button.child("l")->alpha, 0);
  EXPECT_EQ(wide().nowon, 1);
  EXPECT_NEAR(stripX(), 222 - 1019, 0.01);
}

TEST_F(Carousel, RemoveButtonSetsTheRemovalFunctionList) {
  serveCards({test::kStudent, test::kStaff});
  open();
  tapCard(0);
  h.frames(30);
  h.tap(*wide().slots()[0]->inside.cover.child("b1"));
  ASSERT_TRUE(h.fake.biometrics.pending);
  h.fake.biometrics.pending(true);
  EXPECT_EQ(h.overlays().DIALOG_FUNC, "1→CARDDEL→512¦");
}

TEST_F(Carousel, ConfirmedRemovalRemovesTheCardAndReopensTheDashboard) {
  serveCards({test::kStudent, test::kStaff});
  open();
  tapCard(0);
  h.frames(30);
  h.tap(*wide().slots()[0]->inside.cover.child("b1"));
  h.fake.biometrics.pending(true);
  h.fake.dialogs.choose(1);
  ASSERT_EQ(h.fake.http.withMode(2001).size(), 1u);
  EXPECT_EQ(h.fake.http.withMode(2001)[0]->field("val"), "512");
  h.fake.http.reply(h.fake.http.requests.size() - 1, wire::encodeForm({{"ret", "0"}, {"removed", "512"}}));
  h.deliver();
  EXPECT_EQ(h.fake.dialogs.shown.back().title, "Card Removed");
  // The configuration is fetched again; its reply reopens the dashboard from the server.
  ASSERT_EQ(h.fake.http.withMode(0).size(), 1u);
  const size_t before = modeOneRequests();
  h.fake.http.reply(h.fake.http.requests.size() - 1, wire::encodeForm({{"mlist", "1¦2"}}));
  h.deliver();
  EXPECT_EQ(modeOneRequests(), before + 1);
  EXPECT_EQ(h.state().nowM, 1);
}

// A phone as the device runtime describes it: its density, brand and the scale MUL.
struct Phone {
  const char* name;
  test::DeviceProfile profile;
  float mul;
};
// Names the case in test listings instead of the bytes of the whole profile.
void PrintTo(const Phone& p, std::ostream* os) { *os << p.name; }

class CarouselOnAPhone : public test::DashFixture, public ::testing::WithParamInterface<Phone> {
 protected:
  CarouselOnAPhone() : DashFixture(GetParam().profile) { h.state().MUL = GetParam().mul; }
};

// Every text of a card's face and back measures the type scale's smallest, every back
// button the press-area size, and the code its smallest side in pixels.
TEST_P(CarouselOnAPhone, CardFacesReadAndTheirButtonsTakeAFinger) {
  serveCards({test::kStudent, test::kStaff});
  open();
  const Layout& layout = h.layout();
  for (cardselect* card : wide().slots()) {
    const float scale = card->scaleX;
    cardselectinside& f = card->inside;
    f.cover.visible = true;  // the back as a flip shows it
    for (const ui::Node* root : {f.shownFace(), &f.cover}) {
      for (const ui::Text* t : test::shownTexts(*root)) {
        // The school mark's letter is a drawing.
        if (t->text == "K") continue;
        EXPECT_GE(t->size * scale, layout.pt(theme::kMinPt) - 0.01f) << card->name << " " << t->text;
      }
    }
    f.cover.visible = false;
    if (f.face() == 1) continue;
    for (const char* b : {"b1", "b2", "b3", "b4"}) {
      const ui::Rect r = f.cover.child(b)->bounds();
      EXPECT_GE(std::min(r.w, r.h) * scale, layout.minTarget() - 0.01f) << card->name << " " << b;
    }
    const ui::Node* code = f.child("qrplace");
    if (code && !code->content.empty()) {
      EXPECT_GE(code->bounds().w * scale * h.state().MUL, cardselectinside::kCodeMinPx - 0.01f) << card->name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phones, CarouselOnAPhone,
    ::testing::Values(Phone{"iphone8", {.width = 750, .height = 1334, .dpi = 326}, 0.5556f},
                      Phone{"iphoneX", {.width = 1125, .height = 2436, .dpi = 463}, 0.866f},
                      Phone{"androidHd", {.brand = "samsung", .width = 720, .height = 1280, .dpi = 320}, 0.5556f},
                      Phone{"ipad", {.width = 1536, .height = 2048, .dpi = 264}, 1.0f}),
    [](const ::testing::TestParamInfo<Phone>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kelo
