// Config: the configuration fetch and the routing at start-up.
#include "server/config.h"

#include <charconv>
#include <cmath>

#include "shell/app_shell.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Fetches the account's configuration and decides what the user sees first. checkconfig asks the
// server when the network is reachable and otherwise falls back to the cached menu. A reply with a
// menu fills the account fields, the menu list and the "config" cache, and CLEARfs then fades out
// the first screen and opens the menu; a reply without one leads to the welcome pages. The
// start-up fetch and UPDATEMENU share one time-out timer, and since a reply may still arrive after
// the time-out, CLEARfs has to work when entered twice.
constexpr int kLogoFrames = 100;
constexpr int kFadeFrames = 60;

// Reads the leading number, so "12x" gives 12; empty, non-numeric or overflowing text gives 0.
int toInt(const std::string& text) {
  int v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() ? v : 0;
}

}  // namespace

Config::Config(AppShell& appShell) : app(appShell) {
  app.ops.add("checkconfig", [this] { checkconfig(); });
  app.ops.add("configonline", [this] { configonline(); });
  app.ops.add("configchecknet", [this] { configchecknet(); });
  app.ops.add("configoffline", [this] { configoffline(); });
  app.ops.add("CheckFirstScreen", [this] { CheckFirstScreen(); });
  app.ops.add("CLEARfs", [this] { CLEARfs(); });
  app.ops.add("RECONFIG", [this] { RECONFIG(); });
  app.ops.add("UPDATEMENU", [this] { UPDATEMENU(); });
}

bool Config::isNone(const std::string& value) {
  double v = 0;
  const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  // The whole text must be the number: "-1" and "-1.0" mean none, "-1x" does not. Empty text isn't
  // none either, so an empty menu list still counts as an account.
  return ec == std::errc() && ptr == value.data() + value.size() && v == -1;
}

std::vector<std::string> Config::menuList(const std::string& mlist) {
  // configchecknet takes an empty MList to mean that no menu has arrived, so an empty value must
  // not become a list with one blank code.
  if (mlist.empty()) return {};
  std::vector<std::string> list = wire::split(mlist, wire::kRecord);
  if (list.size() > kMenuButtons) list.resize(kMenuButtons);
  return list;
}

void Config::postConfig(void (Config::*handler)(const wire::Form&)) {
  // The callback keeps `this`, so the Config object must live for as long as a reply can arrive.
  app.link.postCore(0, [this, handler](const wire::Form& reply) { (this->*handler)(reply); });
}

void Config::postConfigTimed(void (Config::*handler)(const wire::Form&)) {
  auto& timers = app.platform.timers;
  // Cancelled first so that only one time-out is pending. The timer takes milliseconds: a NETOUT
  // of 20 waits 20,000.
  timers.cancel(app.link.ReloadIntv);
  app.link.ReloadIntv = timers.once(app.NETOUT * 1000, [this] { configchecknet(); });
  postConfig(handler);
}

void Config::takeMenu(const std::string& mlist) {
  app.MList = menuList(mlist);
  // The list is stored uncut, and the closing separator makes it the first section, which
  // takeCachedMenu reads back.
  app.caches.SAVECACHE("config", mlist + std::string(wire::kSection));
}

bool Config::takeCachedMenu() {
  const std::optional<std::string> cached = app.caches.readCache("config");
  if (!cached) return false;
  app.MList = menuList(wire::split(*cached, wire::kSection).front());
  return true;
}

// Both callers come here only after takeCachedMenu has filled MList.
void Config::enterFromCache() {
  app.call("PFSHOWOFFLINE");
  app.images.PFLoad();
  app.images.PBLoad();
  app.call("REMOVEPBLOAD");
  app.call("REMOVEPFLOAD");
  app.menu.configaction();
}

void Config::takeAccount(const wire::Form& reply, bool counts) {
  app.FBID = reply["fbid"];
  app.DISPLAYNAME = reply["displayname"];
  app.DISPLAYMSG = reply["displaymsg"];
  app.Uemail = reply["email"];
  app.TOKEN = reply["token"];
  app.USERN = reply["usern"];
  app.MD5PWD = reply["md5pwd"];
  // Without counts, pfing, pfer and LINEUID keep their earlier values; UPDATEMENU refreshes this
  // way.
  if (!counts) return;
  app.pfing = toInt(reply["pfing"]);
  app.pfer = toInt(reply["pfer"]);
  app.LINEUID = reply["lineuid"];
}

void Config::checkconfig() {
  app.OFFLINE = 1;
  if (app.platform.reachability.reachable()) {
    app.OFFLINE = 0;
    configonline();
  } else {
    configoffline();
  }
}

void Config::configonline() { postConfigTimed(&Config::configcomplete); }

void Config::configchecknet() {
  app.platform.timers.cancel(app.link.ReloadIntv);
  app.link.ReloadIntv = 0;
  // Also lets Caches::fileStep draw cache files of any age from now on.
  app.OFFLINE = 1;
  // Without a menu the user could not move until a late reply, which may never come: the
  // cached menu, name and pictures stand in for it, as at an offline start.
  if (app.MList.empty() && takeCachedMenu()) enterFromCache();
  CheckFirstScreen();
}

void Config::configcomplete(const wire::Form& reply) {
  app.link.NETUncheck();
  const std::string& mlist = reply["mlist"];
  if (!isNone(mlist)) {
    takeMenu(mlist);
    takeAccount(reply, true);
    // Outdated pictures are deleted before the loads below, which could otherwise show the old
    // files again.
    if (app.images.stale(PictureKind::ProfilePicture, reply["pf"])) app.images.DELPROFILEPIC();
    if (app.images.stale(PictureKind::BackgroundPicture, reply["pb"])) app.images.DELPROFILEPB();
    app.images.PFLoad();
    app.images.PBLoad();
    app.menu.configaction();
    app.call("AccountUpdate", "0");
    app.welcomeshow = 0;
    CheckFirstScreen();
    return;
  }
  // No account: the logo makes room for the welcome pages.
  if (reply["apple"] == "1") app.call("showAlternativePanel");
  app.welcomeshow = 1;
  app.firstrun = 1;
  app.layout.resize();
  app.tween.kill(app.firstscreen);
  ui::Node* logo = app.firstscreen.child("logo");
  // With no logo there is no movement whose end could open the welcome pages, so they open at
  // once.
  if (!logo) {
    app.call("Welcome");
    return;
  }
  app.tween.kill(*logo);
  ui::Props to;
  // With H 1200 and a logo 200 high, y becomes 120 + 100 = 220. On a screen wider than high the
  // logo also fades out on the way.
  to.y = app.H / 10 + logo->height() / 2;
  if (app.W > app.H) to.alpha = 0;
  app.tween.to(*logo, kLogoFrames, to, ui::Ease::QuintInOut, 0, [this] { app.call("Welcome"); });
}

void Config::CheckFirstScreen() { CLEARfs(); }

void Config::CLEARfs() {
  app.INI = 1;
  app.layout.resize();
  app.menu.ALLOUT();
  // Every screen has just left, so the current one must open again; on a second entry
  // (a late configuration reply, a time-out after a card change) it would stay away.
  app.tmpnowM = -1;
  ui::Node& first = app.firstscreen;
  // Ends a fade left from an earlier entry, so that two fades don't each call callmenu.
  app.tween.kill(first);
  ui::Props fade;
  fade.alpha = 0;
  app.tween.to(first, kFadeFrames, fade, ui::Ease::QuintInOut, 0, [this, &first] {
    // The menu opens only when the fade has ended and the first screen is hidden.
    first.visible = false;
    app.menu.callmenu();
  });
}

void Config::configoffline() {
  app.platform.timers.cancel(app.link.ReloadIntv);
  app.link.ReloadIntv = 0;
  app.OFFLINE = 1;
  if (takeCachedMenu()) {
    enterFromCache();
    CLEARfs();
    return;
  }
  // With no cached menu there is nothing to enter, so CLEARfs isn't called and the first screen
  // stays behind the dialog.
  app.overlays.DIALOG_SHOW("No internet connection", "ไม่พบสัญญาณอินเทอร์เน็ต", "Close");
}

// Sent without arming the time-out, so a missing reply leaves the current state as it is.
void Config::RECONFIG() { postConfig(&Config::reconfigcomplete); }

void Config::reconfigcomplete(const wire::Form& reply) {
  const std::string& mlist = reply["mlist"];
  // A reply without an account changes nothing here, unlike at start-up, where it leads to the
  // welcome pages.
  if (isNone(mlist)) return;
  takeMenu(mlist);
  takeAccount(reply, true);
  app.menu.configaction();
  app.welcomeshow = 0;
  CheckFirstScreen();
}

void Config::UPDATEMENU() { postConfigTimed(&Config::updatemenudo); }

void Config::updatemenudo(const wire::Form& reply) {
  app.link.NETUncheck();
  const std::string& mlist = reply["mlist"];
  if (isNone(mlist)) return;
  takeMenu(mlist);
  // Refreshes menu and account only, without the start-up routing through CheckFirstScreen.
  takeAccount(reply, false);
  app.call("PROFILESHOW");
  app.menu.BACKTOFUNC();
}

}  // namespace kelo
