// ProfileScreen: the profile screen.
#include "profile/profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "shell/app_shell.h"
#include "shell/screen_panel.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {

ProfileScreen::ProfileScreen(AppShell& appShell) : app(appShell) {
  app.screens.add(*this);
  screen_panel::draw(app.node("profile"), "Profile", "โปรไฟล์");
  app.ops.add("PROFILEINI", [this] { PROFILEINI(); });
  app.ops.add("PROFILEout", [this] { PROFILEout(); });
  app.ops.add("PROFILEresize", [this] { PROFILEresize(); });
  app.ops.add("PROFILESHOW", [this] { PROFILESHOW(); });
  app.ops.add("PFSHOWOFFLINE", [this] { PFSHOWOFFLINE(); });
  app.ops.add("REMOVEPBLOAD", [this] { REMOVEPBLOAD(); });
  app.ops.add("REMOVEPFLOAD", [this] { REMOVEPFLOAD(); });
}

ui::Node& ProfileScreen::panel() const { return app.node("profile"); }

void ProfileScreen::PROFILEINI() {
  app.nowM = 100;
  app.menu.SETM();
  screen_panel::enter(app, app.node("profile"));
}

void ProfileScreen::PROFILEout() { screen_panel::leave(app, app.node("profile")); }

void ProfileScreen::PROFILEresize() {
  if (app.nowM == 100) screen_panel::settle(app, app.node("profile"));
}

void ProfileScreen::PROFILESHOW() {
  ui::Node& panel = app.menu.menuitem();
  ui::Node* info = panel.child("info");
  ui::Node* view = panel.child("viewprofile");
  ui::Node* setting = panel.child("setting");
  ui::Node* signin = panel.child("signin");
  const bool signedIn = !app.USERN.empty() || !app.FBID.empty() || !app.LINEUID.empty();
  if (!signedIn) {
    for (ui::Node* n : {info, view, setting}) {
      if (n) n->visible = false;
    }
    if (signin) signin->visible = true;
    return;
  }
  for (ui::Node* n : {info, setting}) {
    if (n) n->visible = true;
  }
  if (signin) signin->visible = false;
  if (view) view->visible = !app.USERN.empty();
  if (!info) return;
  std::string txt2;
  std::string txt3 =
      app.LANG == 1 ? "[ผู้ใช้ยังไม่ลงทะเบียนบัญชี " + app.PREFIX + "]" : "[Unregistered " + app.PREFIX + " Account]";
  if (!app.USERN.empty()) {
    std::string lower = app.USERN;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    txt2 = "@" + lower;
    txt3 = wire::nf(static_cast<double>(app.pfing)) + " Following   |   " + wire::nf(static_cast<double>(app.pfer)) +
           " Followers";
  }
  // Server texts: each fitted to its box.
  const float minSize = app.layout.pt(theme::kMinPt);
  auto fit = [&](const char* name, const std::string& text, float size) {
    if (ui::Node* t = info->child(name)) art::fitText(*t, app.stage, text, std::max(size, minSize), minSize);
  };
  fit("txt1", app.DISPLAYNAME, theme::kTitleSize);
  fit("txt2", txt2, theme::kBodySize);
  fit("txt3", txt3, theme::kSmallSize);
  app.stage.markDirty();
}

void ProfileScreen::PFSHOWOFFLINE() {
  if (app.OFFLINE != 1) return;
  const std::optional<std::string> cached = app.caches.readCache("pf");
  if (!cached) return;
  const std::vector<std::string> f = wire::split(*cached, wire::kRecord);
  auto count = [](const std::string& t) {
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  app.USERN = f[0];
  if (f.size() > 1) app.DISPLAYNAME = f[1];
  if (f.size() > 2) app.DISPLAYMSG = f[2];
  if (f.size() > 3) app.pfing = count(f[3]);
  if (f.size() > 4) app.pfer = count(f[4]);
}

// Offline start: no indicator waits for a fetch that cannot succeed.
void ProfileScreen::REMOVEPBLOAD() { app.images.hideBackgroundIndicator(); }

void ProfileScreen::REMOVEPFLOAD() { app.images.hideProfileIndicators(); }

}  // namespace kelo
