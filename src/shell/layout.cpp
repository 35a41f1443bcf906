// Layout: scaling by MUL and the placing of the chrome on every resize.
#include "shell/layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/chrome_art.h"
#include "shell/menu.h"
#include "shell/screens.h"
#include "shell/theme.h"
#include "shell/tween_props.h"

namespace kelo {
Layout::Layout(AppShell& appShell) : app(appShell) {
  art::drawBackground(app.bg);
  app.ops.add("resize", [this] { resize(); });
  app.ops.add("ResizeHandler", [this] { ResizeHandler(); });
  app.ops.add("orientationChanging", [this](const std::string& t) {
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    orientationChanging(v);
  });
}

void Layout::SCALE(ui::Node& obj, float per) {
  obj.scaleX = per;
  obj.scaleY = per;
}

bool Layout::tall() const { return app.H > 0 && app.W / app.H <= 0.56f && app.Dbrand == "Apple"; }

float Layout::restLine() const { return app.TOPH + app.GAPTOP; }

float Layout::pointPx() const {
  return std::max(1.0f, std::round(static_cast<float>(app.platform.device.dpi()) / 160));
}

float Layout::pt(float points) const { return points * pointPx() / (app.MUL > 0 ? app.MUL : 1); }

ui::Point Layout::signInRest(const ui::Node& list) const {
  if (app.W <= app.H) return {app.W / 2, app.H - app.H / 20};
  const float height = -list.localBounds().y * list.scaleY;
  return {app.W * 3 / 4, (app.H + height) / 2};
}

float Layout::pagesX() const { return app.W > app.H ? app.W / 4 : app.W / 2; }

float Layout::fit(float designSize, float points) const {
  return designSize > 0 ? std::max(1.0f, pt(points) / designSize) : 1.0f;
}

float Layout::minTarget() const { return pt(app.Dbrand == "Apple" ? theme::kMinTargetPt : theme::kMinTargetDp); }

void Layout::resize() {
  AppShell& a = app;
  ui::Tweener& tw = a.tween;
  const float newW = a.stage.width();
  const float newH = a.stage.height();

  // 1. The stage grew (a keyboard closed): the bottom bar waits below, to slide back in.
  if (a.H < newH) a.bar.y = newH + 500 * a.MUL;
  // 2.
  a.W = newW;
  a.H = newH;
  // 3. Screens and panels centred.
  for (Screen* screen : a.screens.all()) screen->panel().x = a.W / 2;
  for (ui::Node* panel : {&a.account, &a.pop}) {
    panel->x = a.W / 2;
    panel->y = a.H / 2;
    SCALE(*panel, a.MUL);
  }
  // 4.
  const double reported = a.platform.device.dpi();
  if (reported > 0) a.MUL = static_cast<float>(a.DPI / reported);
  a.GAPTOP = 30 * a.MUL;
  // 5. Bars, background and covers.
  a.bar.scaleX = 1;
  a.bar.setWidth(a.W);
  a.bar.setFace(a.THEME);
  a.bg.setFace(a.THEME);
  a.mainmenu.setFace(a.THEME);
  SCALE(a.mainmenu, a.MUL);
  a.bg.scaleX = a.bg.scaleY = 1;
  a.bg.setWidth(4 * a.W);
  a.bg.setHeight(2 * a.H);
  for (ui::Node* cover : {&a.covermain, &a.coverall}) {
    cover->scaleX = cover->scaleY = 1;
    cover->setWidth(a.W);
    cover->setHeight(a.H);
  }
  // 6.
  if (a.nowM == 1 && relayDashTiles) relayDashTiles();
  // 7. Layout choice.
  const int n = std::min(static_cast<int>(a.MList.size()), 10);
  float barY;
  if (tall()) {
    barY = a.H;
    if (a.INI == 1) {
      tw.to(a.mainmenu, 60, To().y(0.0f));
      tw.to(a.bar, 60, To().y(barY));
    }
    a.pf.y = a.qr.y = 125 * a.MUL;
    a.TOPH = (a.TOPGAP - 30) * a.MUL;
  } else {
    barY = a.H + 50 / a.MUL;
    if (a.INI == 1) {
      tw.to(a.mainmenu, 60, To().y(-40 * a.MUL));
      tw.to(a.bar, 60, To().y(barY));
    }
    a.pf.y = a.qr.y = 85 * a.MUL;
    a.TOPH = (a.TOPGAP - 30) * a.MUL - 40 * a.MUL;
  }
  if (a.INI == 1) {
    for (int k = 1; k <= n; ++k) {
      ui::Node& m = a.menuButton(k);
      if (m.visible) tw.to(m, 60, To().y(barY - 125));
    }
  }
  // 8.
  a.mainmenu.x = a.W / 2;
  // 9. Menu buttons in n equal columns.
  if (a.INI == 1) {
    for (int k = 1; k <= n; ++k) {
      ui::Node& m = a.menuButton(k);
      m.x = a.W / (2.0f * n) + (a.W / n) * (k - 1);
      m.y = a.bar.y - 125;
      m.setFace(a.THEME);
      if (ui::Node* icon = m.child("icon")) icon->setFace(a.menu.codeAt(k));
      SCALE(m, 0.8f * a.MUL);
    }
  }
  // 10.
  a.nonet.x = a.W / 2;
  a.nonet.y = a.TOPH * a.MUL;
  // 11. First screen.
  ui::Node* fsLogo = a.firstscreen.child("logo");
  ui::Node* pages = a.firstscreen.child("pages");
  ui::Node* btnlist = a.firstscreen.child("btnlist");
  const bool landscape = a.W > a.H;
  if (fsLogo) {
    fsLogo->x = a.W / 2;
    if (!pages || !pages->visible) {
      fsLogo->y = a.H / 2;
    } else if (landscape) {
      fsLogo->visible = false;
    } else {
      fsLogo->visible = true;
      fsLogo->alpha = 1;
      fsLogo->y = a.H / 10 + fsLogo->height() / 2;
    }
  }
  if (pages) {
    pages->x = pagesX();
    pages->y = a.H / 2;
  }
  // 12. Scale by MUL (the welcome pages size their parts for the device), then the list's rest.
  for (ui::Node* obj : {fsLogo, pages, btnlist}) {
    if (obj) SCALE(*obj, a.MUL);
  }
  if (relayFirstScreen) relayFirstScreen();
  if (btnlist) {
    const ui::Point rest = signInRest(*btnlist);
    btnlist->x = rest.x;
    if (btnlist->visible && btnlist->alpha == 1) btnlist->y = rest.y;
  }
  // The profile and scan buttons measure at least one press area.
  const float barButton = a.MUL * std::max(1.0f, minTarget() / art::kBarButtonSize);
  SCALE(a.pf, barButton);
  SCALE(a.qr, barButton);
  for (Screen* screen : a.screens.all()) SCALE(screen->panel(), a.MUL);
  // 13. The top bar's logo and buttons come in, or the chrome is parked.
  ui::Node& barLogo = a.menu.logo();
  // The wordmark shows only where it clears the profile button.
  if (ui::Node* word = barLogo.child("word")) {
    const float logoX = a.W / 2 + a.MUL * (-a.W / 2 + 60 * a.MUL);
    word->visible = (350 - logoX) / a.MUL >= art::kLogoWordEnd;
  }
  if (a.INI == 1) {
    tw.to(barLogo, 60, To().x(-a.W / 2 + 60 * a.MUL).y(186.0f).alpha(1.0f));
    tw.to(a.pf, 60, To().x(350.0f));
    tw.to(a.qr, 60, To().x(350 + a.pf.width() + 20));
  } else {
    for (ui::Node* obj : {&a.mainmenu, &a.bar, &a.pf, &a.qr, &barLogo}) tw.kill(*obj);
    a.mainmenu.y = -500 * a.MUL;
    a.bar.y = a.H + 500 * a.MUL;
    a.pf.x = a.W + 100;
    a.qr.x = a.W + 100;
    barLogo.x = -a.W;
  }
  // 14. Spinner holder and offline banner.
  a.reload.x = a.W / 2;
  a.reload.y = a.TOPH + 80 * a.MUL;
  // The banner's text at least 14 pt/sp, as wide as the screen allows.
  const float bannerFit = std::min(fit(theme::kBodySize, 14), 0.96f * a.W / a.MUL / art::kOfflineBannerWidth);
  SCALE(a.nonet, a.MUL * std::max(1.0f, bannerFit));
  // 15. A rotation closes the drop-down menu.
  if (a.INI == 1 && a.menu.PFon == 1) a.menu.PFtoggle();
  // 16.
  if (ui::Node* entry = a.menu.menuitem().child("setting")) tw.to(*entry, 60, To().x(-a.W / 2 / a.MUL + 40));
  // The panel's parts within the screen's width; its entries at least one press area tall.
  art::fitMenuPanel(a.menu.menuitem(), std::min(1.0f, a.W / 2 / a.MUL / art::kMenuHalfWidth), minTarget());
  // 17. Each screen's own re-layout, or the welcome pages.
  if (a.INI == 1) {
    a.screens.relayAll();
  } else if (a.welcomeshow == 1) {
    if (a.FirstSc == 1) {
      if (btnlist) {
        const ui::Point rest = signInRest(*btnlist);
        tw.to(*btnlist, 100, To().x(rest.x).y(rest.y).alpha(1.0f));
      }
    } else {
      if (fsLogo) {
        ui::Props p;
        p.y = a.H / 10 + fsLogo->height() / 2;
        if (landscape) p.alpha = 0.0f;
        tw.to(*fsLogo, 100, p, ui::Ease::QuintInOut, 0, [this] { app.call("Welcome"); });
      } else {
        a.call("Welcome");
      }
    }
  }
}

void Layout::ResizeHandler() { resize(); }

void Layout::orientationChanging(int orientation) {
  app.ORI = orientation;
  resize();
}

}  // namespace kelo
