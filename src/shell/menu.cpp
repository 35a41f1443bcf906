// Menu: the bottom menu, screen switching and the drop-down menu.
#include "shell/menu.h"

#include <charconv>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/chrome_art.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/tween_props.h"

namespace kelo {
namespace {

// Keys of the stage-wide release listeners.
const char kPfRelease = 0;
// The stage knows these listeners by the address of the constant, not by its value, so the equal
// zeros don't clash. Each press handler adds its listener under its own key, and the matching
// release removes it by that key.
const char kMainRelease = 0;
const char kCoverRelease = 0;
const char kSetRelease = 0;
const char kViewRelease = 0;
const char kBtnRelease = 0;

// Reads the leading digits and ignores what follows, so "12a" gives 12. Empty text, text that
// starts with a non-digit other than a minus sign, and a number too large for int give the
// fallback.
int toInt(std::string_view text, int fallback) {
  int v = fallback;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  return result.ec == std::errc() ? v : fallback;
}

constexpr int kButtons = 10;
// Screen codes of the menu that open nothing yet.
constexpr int kNotYetOpen[] = {3, 6, 8};

}  // namespace

// Drawing comes first because menuitem() dereferences its child without a check, and the lookups
// below attach handlers only to parts that already exist.
Menu::Menu(AppShell& appShell) : app(appShell) {
  art::drawTopBar(app.mainmenu, app.platform.timers);
  art::drawProfileButton(app.pf, app.platform.timers);
  art::drawScanButton(app.qr);
  art::drawBottomBar(app.bar);
  for (int k = 1; k <= kButtons; ++k) {
    ui::Node& m = app.menuButton(k);
    art::drawMenuButton(m);
    m.visible = false;
  }
  art::drawCover(app.covermain);
  app.covermain.visible = false;
  app.covermain.alpha = 0;

  // Start state of the top bar and the drop-down menu.
  ui::Node& panel = menuitem();
  panel.visible = false;
  if (ui::Node* n = panel.child("viewprofile")) n->visible = false;
  if (ui::Node* n = app.pf.child("loadshow")) n->visible = false;
  if (ui::Node* n = panel.find("pf/loadshow")) n->visible = false;

  app.pf.onPress = [this](ui::PointerEvent&) { PFdown(); };
  for (const char* part : {"band", "logo"}) {
    if (ui::Node* n = app.mainmenu.child(part)) n->onPress = [this](ui::PointerEvent&) { maindown(); };
  }
  if (ui::Node* n = panel.child("info")) n->onPress = [this](ui::PointerEvent&) { maindown(); };
  app.covermain.onPress = [this](ui::PointerEvent&) { covermaindown(); };
  // This entry takes its own release as well as its press, so a release on it can be told from one
  // elsewhere on the stage. The profile button, the bar and the cover set just a press handler and
  // act wherever the finger lifts.
  if (ui::Node* n = panel.child("setting")) {
    n->onPress = [this](ui::PointerEvent&) { mmsetdown(); };
    n->onRelease = [this](ui::PointerEvent&) { mmsetup(); };
  }
  if (ui::Node* n = panel.child("viewprofile")) {
    n->onPress = [this](ui::PointerEvent&) { mmvpfdown(); };
    n->onRelease = [this](ui::PointerEvent&) { mmvpfup(); };
  }
  for (int k = 1; k <= 3; ++k) {
    if (ui::Node* n = panel.find("signin/b" + std::to_string(k))) {
      n->onPress = [this, k](ui::PointerEvent&) { mmbtndown(k); };
      n->onRelease = [this, k](ui::PointerEvent&) { mmbtnup(k); };
    }
  }
  // A pending code makes callmenu() show the alert instead of looking for a screen.
  for (int code : kNotYetOpen) app.screens.addPending(code);
  registerOperations();
}

// The listeners capture this, so one left by a press still in progress must not outlive the menu.
Menu::~Menu() {
  for (const void* key : {&kPfRelease, &kMainRelease, &kCoverRelease, &kSetRelease, &kViewRelease, &kBtnRelease}) {
    app.stage.removeReleaseListener(key);
  }
}

void Menu::registerOperations() {
  Operations& ops = app.ops;
  // Unreadable text becomes button 0, which codeAt() answers with -1, so mdo() does nothing.
  ops.add("mdo", [this](const std::string& t) { mdo(toInt(t, 0)); });
  ops.add("callmenu", [this] { callmenu(); });
  ops.add("SETM", [this] { SETM(); });
  ops.add("ALLOUT", [this] { ALLOUT(); });
  ops.add("configaction", [this] { configaction(); });
  ops.add("BACKTOFUNC", [this] { BACKTOFUNC(); });
  ops.add("PFtoggle", [this] { PFtoggle(); });
  ops.add("PFdown", [this] { PFdown(); });
  ops.add("PFup", [this] { PFup(); });
  ops.add("maindown", [this] { maindown(); });
  ops.add("mainup", [this] { mainup(); });
  ops.add("covermaindown", [this] { covermaindown(); });
  ops.add("covermainup", [this] { covermainup(); });
  ops.add("mmsetdown", [this] { mmsetdown(); });
  ops.add("mmsetup", [this] { mmsetup(); });
  ops.add("mmvpfdown", [this] { mmvpfdown(); });
  ops.add("mmvpfup", [this] { mmvpfup(); });
  ops.add("mmbtndown", [this](const std::string& t) { mmbtndown(toInt(t, -1)); });
  ops.add("mmbtnup", [this](const std::string& t) { mmbtnup(toInt(t, -1)); });
}

ui::Node& Menu::menuitem() const { return *app.mainmenu.child("menuitem"); }
ui::Node& Menu::logo() const { return *app.mainmenu.child("logo"); }

// ---- Bottom menu ----------------------------------------------------------------------

int Menu::buttonCount() const { return std::min(static_cast<int>(app.MList.size()), kButtons); }

// Buttons count from 1 while MList counts from 0. A position outside the list and an entry that is
// not a number both give -1.
int Menu::codeAt(int k) const {
  if (k < 1 || k > static_cast<int>(app.MList.size())) return -1;
  return toInt(app.MList[k - 1], -1);
}

void Menu::showIcon(int k, bool selected) {
  ui::Node* icon = app.menuButton(k).child("icon");
  if (!icon) return;
  // The code picks which icon is shown, and the shown icon has its own two faces, 1 plain and 2
  // selected. The code must be set first, or shownFace() would return the icon of the previous
  // code.
  icon->setFace(codeAt(k));
  if (ui::Node* face = icon->shownFace()) face->setFace(selected ? 2 : 1);
}

void Menu::mdo(int k) {
  const int code = codeAt(k);
  if (code < 0) return;
  app.nowM = code;
  callmenu();
}

// nowM is the wanted screen and tmpnowM the one last confirmed by SETM(). When they are equal
// there is nothing to open, so a caller that wants a reload sets tmpnowM to -1 first.
void Menu::callmenu() {
  app.overlays.ReloadHide();
  if (app.tmpnowM == app.nowM) return;
  // A code that opens nothing yet keeps the current screen: the alert shows over it and
  // the current screen's code stays chosen, so every button (that one too) answers again.
  if (app.screens.pending(app.nowM)) {
    app.overlays.Vibrate(1);
    // With screen 2 open, choosing code 3 sets nowM back to 2. If no screen is confirmed yet
    // (tmpnowM is -1), it falls back to 1.
    app.nowM = app.tmpnowM != -1 ? app.tmpnowM : 1;
    app.overlays.DIALOG_SOON();
    return;
  }
  Screen* next = app.screens.find(app.nowM);
  if (!next) return;
  app.overlays.Vibrate(1);
  ALLOUT();
  next->open();
}

// Confirms nowM as the current screen, then clears all icons before marking one, so a previous
// selection can't stay lit.
void Menu::SETM() {
  app.tmpnowM = app.nowM;
  const int n = buttonCount();
  for (int k = 1; k <= n; ++k) showIcon(k, false);
  const int se = findmenu(app.nowM);
  if (se > 0 && se <= n) showIcon(se, true);
}

void Menu::ALLOUT() { app.screens.leaveAll(); }

// Gives the 1-based place of the first entry with this code. A code of zero or more that is not
// listed gives zero or less, for example 205 gives -5, which callers reject with se > 0.
int Menu::findmenu(int id) const {
  for (size_t i = 0; i < app.MList.size(); ++i) {
    if (toInt(app.MList[i], -1) == id) return static_cast<int>(i) + 1;
  }
  return -(id % 100);
}

void Menu::configaction() {
  // Hiding all ten first keeps buttons of a longer, earlier list from staying on screen when MList
  // has shrunk.
  for (int k = 1; k <= kButtons; ++k) app.menuButton(k).visible = false;
  const int n = buttonCount();
  for (int k = 1; k <= n; ++k) {
    ui::Node& m = app.menuButton(k);
    m.visible = true;
    // The handler keeps the position, not the code, so a press reads whatever MList holds at that
    // moment.
    m.onPress = [this, k](ui::PointerEvent&) { mdo(k); };
    showIcon(k, false);
  }
  const int se = findmenu(app.nowM);
  if (se > 0 && se <= n) showIcon(se, true);
}

void Menu::BACKTOFUNC() {
  if (backfunc == 1) {
    app.call("DELCACHE", "dash");
    app.call("DELCACHE", "card");
    if (app.nowM == 1) {
      app.LoadBYPASS = 1;
      // Without this, tmpnowM could equal nowM and callmenu() would return before reopening the
      // screen.
      app.tmpnowM = -1;
      app.nowM = 1;
      callmenu();
    } else if (app.nowM == 2) {
      app.LoadBYPASS = 1;
      app.tmpnowM = -1;
      // The parameter is handed over before callmenu() opens the screen, and before it is cleared
      // at the end.
      app.call("nowsecard", backfuncpara);
      app.nowM = 2;
      callmenu();
    }
  }
  // Must precede the resize, which moves just the visible buttons to their height and takes its
  // column count from MList. Both run even when backfunc is not 1.
  configaction();
  app.layout.resize();
  backfunc = 0;
  backfuncpara.clear();
}

// ---- Drop-down menu -------------------------------------------------------------------

void Menu::PFtoggle() {
  if (PFon == 1) {
    closeMenu();
  } else {
    openMenu();
  }
}

void Menu::openMenu() {
  PFon = 1;
  app.call("PROFILESHOW");
  ui::Node& panel = menuitem();
  art::setLanguage(panel, app.LANG);
  if (ui::Node* n = panel.find("pf/cover")) n->alpha = 0;
  if (ui::Node* n = panel.child("setting")) n->setFace(1);
  if (ui::Node* n = panel.find("viewprofile/l")) n->alpha = 0;
  for (int k = 1; k <= 3; ++k) {
    if (ui::Node* n = panel.find("signin/b" + std::to_string(k) + "/l")) n->alpha = 0;
  }
  ui::Tweener& tw = app.tween;
  app.covermain.visible = true;
  app.covermain.alpha = 0;
  tw.to(app.covermain, 60, To().alpha(0.5f));
  // closeMenu() leaves the panel at -300, so it is put back to 0 here to drop the same way to 300
  // each time.
  panel.y = 0;
  panel.alpha = 0;
  panel.visible = true;
  tw.to(panel, 60, To().y(300.0f).alpha(1.0f));
  tw.to(app.qr, 60, To().x(app.W + app.qr.width()));
  tw.to(app.pf, 60, To().x(app.W + app.pf.width()));
  // The 40 between the two heights matches the bar's rest positions, 0 on a tall screen and -40 *
  // MUL otherwise.
  tw.to(app.mainmenu, 60, To().y((app.layout.tall() ? 440 : 400) * app.MUL));
  tw.to(logo(), 60, To().x(-app.W).y(186 - 440 * app.MUL).alpha(0.0f));
  // The busy spinner waits under the bar's old place: keep it off the open panel.
  tw.to(app.reload, 20, To().alpha(0.0f));
}

void Menu::closeMenu() {
  app.overlays.Vibrate(1);
  // Cleared at once, not when the tweens end, so a toggle during the closing animation opens the
  // menu again. The panel and cover are hidden only after they have faded.
  PFon = 0;
  ui::Node& panel = menuitem();
  ui::Tweener& tw = app.tween;
  tw.to(panel, 60, To().y(-300.0f).alpha(0.0f), ui::Ease::QuintOut, 0, [this] { menuitem().visible = false; });
  tw.to(app.covermain, 60, To().alpha(0.0f), ui::Ease::QuintOut, 0, [this] { app.covermain.visible = false; });
  // These targets repeat the rest positions in Layout::resize(); change both together, or the
  // bar's parts will jump at the next resize.
  tw.to(app.qr, 60, To().x(350 + app.pf.width() + 20));
  tw.to(app.pf, 60, To().x(350.0f));
  tw.to(app.mainmenu, 60, To().y(app.layout.tall() ? 0.0f : -40 * app.MUL));
  tw.to(logo(), 60, To().x(-app.W / 2 + 60 * app.MUL).y(186.0f).alpha(1.0f));
  tw.to(app.reload, 60, To().alpha(1.0f));
}

void Menu::PFdown() {
  app.overlays.Vibrate(0);
  if (ui::Node* cover = app.pf.child("cover")) cover->alpha = 0.1f;
  // Listening on the whole stage means the menu toggles even if the finger slides off the button
  // before lifting.
  app.stage.addReleaseListener(&kPfRelease, [this](ui::PointerEvent&) { PFup(); });
}

void Menu::PFup() {
  app.stage.removeReleaseListener(&kPfRelease);
  app.overlays.Vibrate(1);
  if (ui::Node* cover = app.pf.child("cover")) cover->alpha = 0;
  PFtoggle();
}

// Closing waits for the release, and mainup() checks PFon, so a tap on the bar with the menu
// closed has no effect.
void Menu::maindown() {
  app.stage.addReleaseListener(&kMainRelease, [this](ui::PointerEvent&) { mainup(); });
}

void Menu::mainup() {
  app.stage.removeReleaseListener(&kMainRelease);
  if (PFon == 1) closeMenu();
}

void Menu::covermaindown() {
  app.stage.addReleaseListener(&kCoverRelease, [this](ui::PointerEvent&) { covermainup(); });
}

void Menu::covermainup() {
  app.stage.removeReleaseListener(&kCoverRelease);
  if (PFon == 1) closeMenu();
}

void Menu::mmsetdown() {
  ui::Node* entry = menuitem().child("setting");
  if (!entry) return;
  app.overlays.Vibrate(0);
  // Face 2 is also the mark that a press began here; mmsetup() tests it.
  entry->setFace(2);
  // A release off the entry only restores its face.
  app.stage.addReleaseListener(&kSetRelease, [this](ui::PointerEvent&) {
    app.stage.removeReleaseListener(&kSetRelease);
    if (ui::Node* e = menuitem().child("setting")) e->setFace(1);
  });
}

void Menu::mmsetup() {
  ui::Node* entry = menuitem().child("setting");
  // A release whose press began elsewhere finds face 1 and is ignored. This relies on the entry's
  // release running before the stage listener, which would already have put the face back.
  if (!entry || entry->face() != 2) return;
  app.stage.removeReleaseListener(&kSetRelease);
  entry->setFace(1);
  app.overlays.Vibrate(1);
  if (PFon == 1) closeMenu();
  ALLOUT();
  app.call("SETTINGINI");
}

void Menu::mmvpfdown() {
  ui::Node* l = menuitem().find("viewprofile/l");
  if (!l) return;
  app.overlays.Vibrate(0);
  l->alpha = 0.2f;
  app.stage.addReleaseListener(&kViewRelease, [this](ui::PointerEvent&) {
    app.stage.removeReleaseListener(&kViewRelease);
    if (ui::Node* h = menuitem().find("viewprofile/l")) h->alpha = 0;
  });
}

void Menu::mmvpfup() {
  ui::Node* l = menuitem().find("viewprofile/l");
  // The highlight's alpha serves as the pressed mark, as the face does for the setting entry. It
  // is assigned exactly 0, so the exact comparison holds.
  if (!l || l->alpha == 0) return;
  app.stage.removeReleaseListener(&kViewRelease);
  l->alpha = 0;
  app.overlays.Vibrate(1);
  if (PFon == 1) closeMenu();
  ALLOUT();
  app.call("PROFILEINI");
}

void Menu::mmbtndown(int k) {
  ui::Node* l = menuitem().find("signin/b" + std::to_string(k) + "/l");
  if (!l) return;
  // Set after the lookup, so a number without a button leaves the remembered press alone.
  mmbtn = k;
  l->alpha = 0.2f;
  app.overlays.Vibrate(0);
  // A release on the button runs mmbtnup first, which drops this listener; a release
  // elsewhere only clears the press.
  app.stage.addReleaseListener(&kBtnRelease, [this](ui::PointerEvent&) {
    app.stage.removeReleaseListener(&kBtnRelease);
    if (ui::Node* h = menuitem().find("signin/b" + std::to_string(mmbtn) + "/l")) h->alpha = 0;
    mmbtn = -1;
  });
}

void Menu::mmbtnup(int k) {
  // A press on button 1 released on button 2 arrives here with k 2 and mmbtn 1, and starts no
  // sign-in.
  if (mmbtn != k) return;
  app.stage.removeReleaseListener(&kBtnRelease);
  if (ui::Node* l = menuitem().find("signin/b" + std::to_string(k) + "/l")) l->alpha = 0;
  static const char* const kSignIn[] = {"UserLogin", "LineLogin", "FacebookLogin"};
  // k runs from 1 to 3, so button 2 calls kSignIn[1], "LineLogin".
  app.call(kSignIn[k - 1]);
  mmbtn = -1;
  app.overlays.Vibrate(1);
}

}  // namespace kelo
