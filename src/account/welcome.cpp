// Welcome: the first screen, the welcome pages and the sign-in button list.
#include "account/welcome.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "shell/theme.h"

namespace kelo {
namespace {

using account_art::kPages;
using account_art::kPageTexts;

// Frames and delays of the page texts, in their order on the page.
constexpr int kEntryDelays[kPageTexts] = {10, 20, 30, 10, 30, 40};
// Indexed like the texts of a page. The rising numbers stagger the arrival without delays: the
// first text takes 60 frames and the third 70, and the second group of three runs from 65 to 75.
constexpr int kInFrames[kPageTexts] = {60, 65, 70, 65, 70, 75};    // coming in, or leaving to the right
// Here the numbers fall within each group of three, so the third text, with 50 frames, is gone
// before the first, with 60.
constexpr int kLeftFrames[kPageTexts] = {60, 55, 50, 60, 55, 50};  // leaving to the left
constexpr int kPictureInFrames = 100;
constexpr int kPictureLeftFrames = 60;
constexpr int kEntryFrames = 100;
constexpr int kDotDelay = 90;
constexpr int kMoveFrames = 10;

// Sets x and alpha only; Welcome() adds y itself for the button list.
ui::Props xAlpha(float x, float alpha) {
  ui::Props p;
  p.x = x;
  p.alpha = alpha;
  return p;
}

ui::Props alphaTo(float alpha) {
  ui::Props p;
  p.alpha = alpha;
  return p;
}

}  // namespace

// The artwork is built first, since the handlers and startState() below need its nodes. The
// sign-in buttons and the alternative panel's button share one press handler, which tells them
// apart by the event's currentTarget.
WelcomePages::WelcomePages(AppState& appState, Operations& operations, Layout& shellLayout, Overlays& shellOverlays,
                           ui::Stage& appStage, ui::Tweener& tweener, ui::Node& firstscreen)
    : parts(account_art::buildFirstScreen(firstscreen)),
      state(appState),
      ops(operations),
      layout(shellLayout),
      overlays(shellOverlays),
      stage(appStage),
      tween(tweener) {
  for (ui::Node* b : parts.buttons) b->onPress = [this](ui::PointerEvent& e) { WelcomeBtnDown(e); };
  parts.overbutton->onPress = [this](ui::PointerEvent& e) { WelcomeBtnDown(e); };
  startState();
  layout.relayFirstScreen = [this] { fitToDevice(); };
  ops.add("Welcome", [this] { Welcome(); });
  ops.add("SKIPDO", [this] { SKIPDO(); });
  ops.add("showAlternativePanel", [this] { showAlternativePanel(); });
}

// Run by the constructor and again by KeloApp::start(). FirstSc counts pages from 1, so 0 means
// that none is showing yet. The buttons stay in place with alpha 0 and light up only while held.
void WelcomePages::startState() {
  state.FirstSc = 0;
  Welcomese = -1;
  parts.pages->visible = false;
  parts.btnlist->visible = false;
  for (ui::Node* b : parts.buttons) b->alpha = 0;
  parts.overbutton->alpha = 0;
  parts.over->visible = false;
  for (ui::Node* d : parts.dots) {
    d->setFace(1);
    d->alpha = 0;
  }
  parts.dots[0]->setFace(2);
}

void WelcomePages::showLanguage() {
  // Languages count from 0 and faces from 1: LANG 1 shows face 2.
  const int face = state.LANG + 1;
  for (const auto& page : parts.texts) {
    for (ui::Node* t : page) t->setFace(face);
  }
  parts.btnlabels->setFace(face);
  parts.overlabels->setFace(face);
}

void WelcomePages::showAlternativePanel() {
  parts.overlabels->setFace(state.LANG + 1);
  parts.over->visible = true;
}

// Puts the parts at their starting places first and only then starts the entry. Running tweens are
// killed because an earlier entry or swipe may still be moving the same nodes and would pull them
// away again.
void WelcomePages::Welcome() {
  state.FirstSc = 1;
  parts.area->onPress = [this](ui::PointerEvent& e) { WelcomeDown(e); };
  showLanguage();
  ui::Tweener& tw = tween;
  const float W = state.W, H = state.H;
  for (int p = 0; p < kPages; ++p) {
    // Page 1 waits one screen width to the right and the others three: with W = 400 they start at
    // 400 and 1200.
    const float start = p == 0 ? W : 3 * W;
    for (ui::Node* t : parts.texts[p]) {
      tw.kill(*t);
      t->x = start;
      t->alpha = 0;
    }
    tw.kill(*parts.pictures[p]);
    parts.pictures[p]->x = start;
    parts.pictures[p]->alpha = 0;
  }
  fitPages();
  tw.kill(*parts.l);
  parts.l->alpha = 0;
  for (ui::Node* d : parts.dots) {
    tw.kill(*d);
    d->alpha = 0;
  }
  parts.pages->visible = true;
  ui::Node& list = *parts.btnlist;
  tw.kill(list);
  // Half a screen below the bottom edge, from where the list rises to its rest place: with H = 800
  // it starts at 1200.
  list.y = H + H / 2;
  list.alpha = 0;
  list.visible = true;

  for (int i = 0; i < kPageTexts; ++i) {
    tw.to(*parts.texts[0][i], kEntryFrames, xAlpha(account_art::kPageTextX, 1.f), ui::Ease::QuintOut, kEntryDelays[i]);
  }
  tw.to(*parts.pictures[0], kEntryFrames, xAlpha(account_art::kPagePictureX, 1.f));
  // The pages start again at page 1, so the dots do too.
  showDots();
  for (ui::Node* d : parts.dots) tw.to(*d, kEntryFrames, alphaTo(1), ui::Ease::QuintOut, kDotDelay);
  tw.to(*parts.l, kEntryFrames, alphaTo(1));
  const ui::Point at = layout.signInRest(list);
  ui::Props rest = xAlpha(at.x, 1);
  rest.y = at.y;
  tw.to(list, kEntryFrames, rest, ui::Ease::QuintOut, kDotDelay);
}

void WelcomePages::fitToDevice() {
  // The page texts and button labels at least the smallest type, the buttons the smallest press area.
  const Layout& l = layout;
  const float pages = l.fit(account_art::kLeastPageText, theme::kMinPt);
  parts.pages->scaleX = parts.pages->scaleY = state.MUL * pages;
  // The texts under the titles are the pages' reading text: body size, the feature lines at
  // least the smallest and the subtitle at most the largest, else as drawn.
  const float pointsPerUnit = parts.pages->scaleX / l.pointPx();
  // The clamp leaves the drawn size alone while 1 lies between the limits: 0.9 and 1.2 give 1, 1.1
  // and 1.4 give 1.1, 0.6 and 0.8 give 0.8. std::clamp needs the lower limit not above the upper,
  // which the two text sizes and the theme's limits must keep true. pointsPerUnit depends on the
  // scale set above, so the order matters.
  reading_ = std::clamp(1.0f, theme::kBodyMinPt / (account_art::kLeastPageText * pointsPerUnit),
                        theme::kBodyMaxPt / (account_art::kSubtitleText * pointsPerUnit));
  account_art::sizeReadingText(parts, reading_);
  // The larger demand wins: 1.1 for the text and 1.25 for the press height give 1.25. The inner
  // maximum keeps the list from shrinking below its drawn size.
  const float list = std::max(l.fit(account_art::kLeastButtonText, theme::kMinPt),
                              std::max(1.0f, l.minTarget() / account_art::kButtonHeight));
  parts.btnlist->scaleX = parts.btnlist->scaleY = state.MUL * list;
}

void WelcomePages::fitPages() {
  // The band between the logo (or the top margin, when it is hidden) and the button list at rest.
  const ui::Node& logo = *parts.logo;
  const float top = logo.visible && logo.alpha > 0 ? logo.stageBounds().bottom() : state.H / 20;
  const ui::Node& list = *parts.btnlist;
  // In landscape the pages may reach down to a twentieth of the height above the bottom edge, 380
  // of 400; otherwise they end where the list begins. The rest place is asked for, not list.y,
  // because Welcome() calls this before it moves the list off the screen.
  const float listTop =
      state.W > state.H ? state.H - state.H / 20 : layout.signInRest(list).y + list.localBounds().y * list.scaleY;
  const ui::Node& pages = *parts.pages;
  // Both limits are stage coordinates, while the artwork is placed in the units of the scaled
  // pages node, hence the conversion.
  account_art::fitPages(parts, pages.toLocal({0, top}).y, pages.toLocal({0, listTop}).y, reading_);
}

void WelcomePages::WelcomeDown(ui::PointerEvent& e) {
  state.tmpMouseX = e.stageX;
  moved_ = false;
  // Listening on the stage keeps the swipe going when the finger leaves the pressed area;
  // WelcomeUp removes both listeners.
  stage.addMoveListener(this, [this](ui::PointerEvent& m) { WelcomeMove(m); });
  stage.addReleaseListener(this, [this](ui::PointerEvent& u) { WelcomeUp(u); });
}

void WelcomePages::WelcomeMove(ui::PointerEvent& e) {
  moved_ = true;
  // A fifth of the whole travel since the press is added to the current x at each move event, so
  // the pull adds up: a finger held around 50 units to the right sets targets 10 units further on
  // each time.
  const float travel = (e.stageX - state.tmpMouseX) / 5;
  const float picX = parts.pictures[0]->x;
  float a = 1;
  // Right of its rest place, page 1 fades with five times its picture's share of the width: at a
  // tenth of W alpha is 0.5, and from a fifth on it is 0.
  if (picX > account_art::kPagePictureX) a = std::clamp(1 - (picX / state.W) * 5, 0.f, 1.f);
  auto follow = [&](int p, float alpha) {
    for (ui::Node* t : parts.texts[p]) tween.to(*t, kMoveFrames, xAlpha(t->x + travel, alpha));
    ui::Node& pic = *parts.pictures[p];
    tween.to(pic, kMoveFrames, xAlpha(pic.x + travel, alpha));
  };
  // Only the current page and its neighbours follow the finger: page 1 stays put while page 3 is
  // current, and page 3 while page 1 is.
  if (state.FirstSc <= 2) follow(0, a);
  follow(1, 1);
  if (state.FirstSc >= 2) follow(2, 1);
}

void WelcomePages::WelcomeUp(ui::PointerEvent& e) {
  overlays.Vibrate(0);
  stage.removeMoveListener(this);
  stage.removeReleaseListener(this);
  const float travel = e.stageX - state.tmpMouseX;
  if (std::fabs(travel) <= state.CLICKLIMIT) {
    // No page change: whatever the finger pulled along settles back.
    if (moved_) {
      for (int p = 0; p < kPages; ++p) {
        // p counts from 0 and FirstSc from 1: on page 2, p = 0 goes left, p = 1 comes in and p = 2
        // goes right.
        if (p + 1 == state.FirstSc)
          pageIn(p);
        else if (p + 1 < state.FirstSc)
          pageOutLeft(p);
        else
          pageOutRight(p);
      }
    }
    return;
  }
  if (travel > 0) {
    // A swipe to the right goes back one page and stops at page 1; one to the left stops at page
    // 3. At either end the current page is simply brought to rest again.
    if (state.FirstSc <= 2) {
      state.FirstSc = 1;
      pageOutRight(2);
      pageOutRight(1);
      pageIn(0);
    } else {
      state.FirstSc = 2;
      pageOutRight(2);
      pageIn(1);
    }
  } else if (state.FirstSc == 1) {
    state.FirstSc = 2;
    pageOutLeft(0);
    pageIn(1);
  } else {
    state.FirstSc = 3;
    pageOutLeft(0);
    pageOutLeft(1);
    pageIn(2);
  }
  showDots();
}

void WelcomePages::pageIn(int p) {
  for (int i = 0; i < kPageTexts; ++i) {
    tween.to(*parts.texts[p][i], kInFrames[i], xAlpha(account_art::kPageTextX, 1.f));
  }
  tween.to(*parts.pictures[p], kPictureInFrames, xAlpha(account_art::kPagePictureX, 1.f));
}

void WelcomePages::pageOutRight(int p) {
  const float x = 2 * state.W;
  for (int i = 0; i < kPageTexts; ++i) tween.to(*parts.texts[p][i], kInFrames[i], xAlpha(x, 0.f));
  tween.to(*parts.pictures[p], kPictureInFrames, xAlpha(x, 0.f));
}

void WelcomePages::pageOutLeft(int p) {
  for (int i = 0; i < kPageTexts; ++i) {
    tween.to(*parts.texts[p][i], kLeftFrames[i], xAlpha(account_art::kPageTextX - state.W, 0.f));
  }
  tween.to(*parts.pictures[p], kPictureLeftFrames, xAlpha(-state.W, 0.f));
}

void WelcomePages::showDots() {
  for (int d = 0; d < kPages; ++d) parts.dots[d]->setFace(d + 1 == state.FirstSc ? 2 : 1);
}

void WelcomePages::WelcomeBtnDown(ui::PointerEvent& e) {
  // A press that matches none of the sign-in buttons keeps 1, so the alternative panel's button
  // leads to UserLogin.
  int number = 1;
  for (int i = 0; i < account_art::kSignInButtons; ++i) {
    if (e.currentTarget == parts.buttons[i]) number = i + 1;
  }
  overlays.Vibrate(0);
  stage.addReleaseListener(&Welcomese, [this](ui::PointerEvent& u) { WelcomeBtnUp(u); });
  e.currentTarget->alpha = 0.2f;
  Welcomese = number;
}

void WelcomePages::WelcomeBtnUp(ui::PointerEvent&) {
  overlays.Vibrate(1);
  stage.removeReleaseListener(&Welcomese);
  // Only the number of the pressed button is kept, so the highlight is taken off all of them.
  for (ui::Node* b : parts.buttons) b->alpha = 0;
  parts.overbutton->alpha = 0;
  stage.markDirty();
  switch (Welcomese) {
    case 1:
      ops.call("UserLogin");
      break;
    case 2:
      ops.call("LineLogin");
      break;
    case 3:
      ops.call("FacebookLogin");
      break;
    case 4: {
      const bool th = state.LANG == 1;
      // Nothing is registered yet: SKIPDO is named as the dialog's function, and that is set
      // before the dialog opens.
      overlays.DIALOG_FUNC = "0→SKIPDO¦";
      overlays.DIALOG_OPTION(
          th ? "คำเตือน! ข้อมูลต่างๆของท่านจะไม่ถูกบันทึก" : "Warning! Your information will be not save",
          th ? "แนะนำให้เข้าใช้งานด้วย Line / Facebook เพื่อเลี่ยงที่จะต้องลงทะเบียนบัตรใหม่ทุกครั้งเมื่อย้ายเครื่อง หรือ ลบแอพออก"
             : "Without linked social media account due to lost all information when delete app or move to new device",
          th ? "ยกเลิก" : "Cancel", std::string(th ? "ยืนยันข้ามขั้นตอนลงชื่อเช้าใช้" : "Confirm to Skip") + "|2");
      break;
    }
    default:
      break;
  }
}

void WelcomePages::SKIPDO() {
  // Goes by operation name, as this class holds no Social; "0" asks for no picture refresh after
  // the reply.
  ops.call("AccountUpdate", "0");
  ops.call("REMOVEPFLOAD");
  ops.call("REMOVEPBLOAD");
}

}  // namespace kelo
