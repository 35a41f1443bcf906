// AccountRemoval: the wipe, the parked chrome, mode 2003 and the return to the welcome pages.
#include "account/removal.h"

#include "account/social.h"
#include "account/welcome.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/tween_props.h"

namespace kelo {

AccountRemoval::AccountRemoval(AppShell& appShell, WelcomePages& welcomePages, Social& socialArea)
    : app(appShell), welcome(welcomePages), social(socialArea) {
  app.ops.add("REMOVEACCOUNT", [this] { REMOVEACCOUNT(); });
}

AccountRemoval::~AccountRemoval() { app.platform.timers.cancel(removeIntv); }

void AccountRemoval::REMOVEACCOUNT() {
  app.overlays.ReloadHide();
  app.welcomeshow = 1;
  app.overlays.CoverAllOff();
  ui::Node& covermain = app.covermain;
  app.tween.to(covermain, 60, To().alpha(0.0f), ui::Ease::QuintOut, 0, [&covermain] { covermain.visible = false; });
  if (app.menu.PFon == 1) app.menu.PFtoggle();

  // What the account's requests and pictures still bring must not write its files again or
  // lead back to its screens.
  app.link.forgetReplies();
  app.images.forgetLoads();
  app.CLEARINI();
  social.LINETOKEN.clear();
  // The whole folder goes: caches, pictures and anything else the app wrote. A failed
  // deletion is ignored; what is outside the folder (the vendor identifier) stays.
  app.platform.files.removeTree(app.PREFIX);
  app.menu.ALLOUT();

  ui::Tweener& tw = app.tween;
  for (int k = 1; k <= 10; ++k) tw.to(app.menuButton(k), 60, To().y(app.H + 150 * app.MUL));
  tw.to(app.mainmenu, 60, To().y(-500 * app.MUL));
  tw.to(app.bar, 60, To().y(app.H + 500 * app.MUL));
  tw.to(app.qr, 60, To().x(app.W + 100));
  tw.to(app.pf, 60, To().x(-100.0f));

  waiting_ = true;
  app.platform.timers.cancel(removeIntv);
  removeIntv = app.platform.timers.once(app.NETOUT * 1000, [this] {
    removeIntv = 0;
    removecomplete({});
    // The server may not have heard: the user is told so, as at a start without network.
    const DialogText& t = dialogText(DialogUse::NoNetwork, app.LANG);
    app.overlays.DIALOG_SHOW(std::string(t.title), std::string(t.message), std::string(t.close));
  });
  app.link.postCore(2003, [this](const wire::Form& reply) { removecomplete(reply); });

  app.platform.facebook.logout();
  app.platform.line.logout();
}

void AccountRemoval::removecomplete(const wire::Form&) {
  app.platform.timers.cancel(removeIntv);
  removeIntv = 0;
  // A reply after the time-out finds the welcome pages already back.
  if (!waiting_) return;
  waiting_ = false;
  showFirstScreen();
}

void AccountRemoval::showFirstScreen() {
  for (const char* box : {"pf/imgplace", "mainmenu/menuitem/pf/imgplace", "profile/pf/imgplace"}) {
    if (ui::Node* n = app.stage.root().find(box)) n->removeChildren();
  }
  ui::Node& first = app.firstscreen;
  app.tween.kill(first);
  first.visible = true;
  first.alpha = 0;
  app.tween.to(first, 60, To().alpha(1.0f), ui::Ease::QuintInOut);
  // The pages start again from page 1 once the logo has moved up.
  welcome.startState();
  app.layout.resize();
  app.menu.ALLOUT();
}

}  // namespace kelo
