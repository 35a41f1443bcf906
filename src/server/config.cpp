// Config: the configuration fetch and the routing at start-up.
#include "server/config.h"

#include <charconv>

#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/operations.h"
#include "shell/overlays.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Fetches the account's configuration at start-up and decides from the outcome where the user
// lands: the menu, the welcome pages or a no-connection dialog. The reachability check picks the
// online or the offline path, and a time-out turns a waiting online start into an offline one. A
// reply with a menu list fills the shared app state and the "config" cache, which the offline
// paths read back. The menu list has to be in the state before the menu is built from it, and the
// start screen fades out before the menu opens. Later refreshes reuse the same steps with less of
// the start-up around them.
constexpr int kLogoFrames = 100;
constexpr int kFadeFrames = 60;

// Empty, non-numeric or overflowing text counts as 0; a number followed by other text keeps the
// number, so "12a" gives 12.
int toInt(const std::string& text) {
  int v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() ? v : 0;
}

}  // namespace

Config::Config(AppState& stateIn, platform::Platform& platformIn, ui::Tweener& tweenIn, Operations& opsIn,
               Overlays& overlaysIn, Layout& layoutIn, Menu& menuIn, Link& linkIn, Caches& cachesIn, Images& imagesIn,
               ui::Node& firstscreenIn)
    : state(stateIn),
      platform(platformIn),
      tween(tweenIn),
      ops(opsIn),
      overlays(overlaysIn),
      layout(layoutIn),
      menu(menuIn),
      link(linkIn),
      caches(cachesIn),
      images(imagesIn),
      firstscreen(firstscreenIn) {
  ops.add("checkconfig", [this] { checkconfig(); });
  ops.add("configonline", [this] { configonline(); });
  ops.add("configchecknet", [this] { configchecknet(); });
  ops.add("configoffline", [this] { configoffline(); });
  ops.add("CheckFirstScreen", [this] { CheckFirstScreen(); });
  ops.add("CLEARfs", [this] { CLEARfs(); });
  ops.add("RECONFIG", [this] { RECONFIG(); });
  ops.add("UPDATEMENU", [this] { UPDATEMENU(); });
}

bool Config::isNone(const std::string& value) {
  return wire::toNumber(value) == -1.0;
}

std::vector<std::string> Config::menuList(const std::string& mlist) {
  if (mlist.empty()) return {};
  std::vector<std::string> list = wire::split(mlist, wire::kRecord);
  // The check keeps resize from growing a short list with empty codes: twelve codes become ten,
  // four stay four.
  if (list.size() > kMenuButtons) list.resize(kMenuButtons);
  return list;
}

void Config::postConfig(void (Config::*handler)(const wire::Form&)) {
  link.postCore(0, [this, handler](const wire::Form& reply) { (this->*handler)(reply); });
}

void Config::postConfigTimed(void (Config::*handler)(const wire::Form&)) {
  auto& timers = platform.timers;
  // The previous timer is cancelled first, so that ReloadIntv always names the one pending
  // time-out; a forgotten one could still switch the app to offline later.
  timers.cancel(link.ReloadIntv);
  link.ReloadIntv = timers.once(state.NETOUT * 1000, [this] { configchecknet(); });
  postConfig(handler);
}

void Config::takeMenu(const std::string& mlist) {
  state.MList = menuList(mlist);
  // Caches the list as received, before the cut to ten, and closes it with a section mark;
  // takeCachedMenu reads back the first section.
  caches.SAVECACHE("config", mlist + std::string(wire::kSection));
}

bool Config::takeCachedMenu() {
  // A cached empty list still counts as found and gives an empty menu; false means that no cache
  // could be read.
  const std::optional<std::string> cached = caches.readCache("config");
  if (!cached) return false;
  state.MList = menuList(wire::split(*cached, wire::kSection).front());
  return true;
}

void Config::enterFromCache() {
  ops.call("PFSHOWOFFLINE");
  images.PFLoad();
  images.PBLoad();
  // Comes after the two loads, so that busy marks put up by them do not stay on the pictures.
  ops.call("REMOVEPBLOAD");
  ops.call("REMOVEPFLOAD");
  menu.configaction();
}

void Config::takeAccount(const wire::Form& reply, bool counts) {
  state.FBID = reply["fbid"];
  state.DISPLAYNAME = reply["displayname"];
  state.DISPLAYMSG = reply["displaymsg"];
  state.Uemail = reply["email"];
  state.TOKEN = reply["token"];
  state.USERN = reply["usern"];
  state.MD5PWD = reply["md5pwd"];
  // Without `counts` the follower fields and lineuid keep their present values instead of being
  // overwritten from this reply.
  if (!counts) return;
  state.pfing = toInt(reply["pfing"]);
  state.pfer = toInt(reply["pfer"]);
  state.LINEUID = reply["lineuid"];
}

void Config::checkconfig() {
  // Offline is assumed first and withdrawn once the network proves reachable, so configoffline
  // already runs with the flag set.
  state.OFFLINE = 1;
  if (platform.reachability.reachable()) {
    state.OFFLINE = 0;
    configonline();
  } else {
    configoffline();
  }
}

void Config::configonline() { postConfigTimed(&Config::configcomplete); }

// Ends a wait that took too long. It also serves UPDATEMENU, where a menu is usually in place and
// is then kept; the start screen is cleared in either case.
void Config::configchecknet() {
  platform.timers.cancel(link.ReloadIntv);
  link.ReloadIntv = 0;
  state.OFFLINE = 1;
  // Without a menu the user could not move until a late reply, which may never come: the
  // cached menu, name and pictures stand in for it, as at an offline start.
  if (state.MList.empty() && takeCachedMenu()) enterFromCache();
  CheckFirstScreen();
}

void Config::configcomplete(const wire::Form& reply) {
  link.NETUncheck();
  const std::string& mlist = reply["mlist"];
  if (!isNone(mlist)) {
    takeMenu(mlist);
    takeAccount(reply, true);
    // Outdated pictures are dropped before the loads; in the other order the old ones would be
    // loaded first.
    if (images.stale(PictureKind::ProfilePicture, reply["pf"])) images.DELPROFILEPIC();
    if (images.stale(PictureKind::BackgroundPicture, reply["pb"])) images.DELPROFILEPB();
    images.PFLoad();
    images.PBLoad();
    menu.configaction();
    ops.call("AccountUpdate", "0");
    state.welcomeshow = 0;
    CheckFirstScreen();
    return;
  }
  // No account: the logo makes room for the welcome pages.
  if (reply["apple"] == "1") ops.call("showAlternativePanel");
  state.welcomeshow = 1;
  state.firstrun = 1;
  layout.resize();
  tween.kill(firstscreen);
  ui::Node* logo = firstscreen.child("logo");
  // Welcome normally follows the end of the logo's move, so without a logo it has to be called
  // directly.
  if (!logo) {
    ops.call("Welcome");
    return;
  }
  tween.kill(*logo);
  ui::Props to;
  // H 1600 and a logo 200 high give y = 160 + 100 = 260. On a screen wider than high the logo also
  // fades out on the way.
  to.y = state.H / 10 + logo->height() / 2;
  if (state.W > state.H) to.alpha = 0;
  tween.to(*logo, kLogoFrames, to, ui::Ease::QuintInOut, 0, [this] { ops.call("Welcome"); });
}

void Config::CheckFirstScreen() { CLEARfs(); }

// Everything leaves at once, but the menu is called only when the fade has ended; killing a
// running fade first keeps a second entry from having two at work on the same node.
void Config::CLEARfs() {
  state.INI = 1;
  layout.resize();
  menu.ALLOUT();
  // Every screen has just left, so the current one must open again; on a second entry
  // (a late configuration reply, a time-out after a card change) it would stay away.
  state.tmpnowM = -1;
  ui::Node& first = firstscreen;
  tween.kill(first);
  ui::Props fade;
  fade.alpha = 0;
  tween.to(first, kFadeFrames, fade, ui::Ease::QuintInOut, 0, [this, &first] {
    first.visible = false;
    menu.callmenu();
  });
}

// Differs from the time-out in what happens without a cached menu: the dialog appears and the
// start screen stays, as there is nothing to move on to.
void Config::configoffline() {
  platform.timers.cancel(link.ReloadIntv);
  link.ReloadIntv = 0;
  state.OFFLINE = 1;
  if (takeCachedMenu()) {
    enterFromCache();
    CLEARfs();
    return;
  }
  overlays.DIALOG_SHOW("No internet connection", "ไม่พบสัญญาณอินเทอร์เน็ต", "Close");
}

// Sent without a time-out, so a missing reply leaves the present screen and the online state as
// they are.
void Config::RECONFIG() { postConfig(&Config::reconfigcomplete); }

void Config::reconfigcomplete(const wire::Form& reply) {
  const std::string& mlist = reply["mlist"];
  // A reply without an account changes nothing here, whereas configcomplete leads to the welcome
  // pages.
  if (isNone(mlist)) return;
  takeMenu(mlist);
  takeAccount(reply, true);
  menu.configaction();
  state.welcomeshow = 0;
  CheckFirstScreen();
}

void Config::UPDATEMENU() { postConfigTimed(&Config::updatemenudo); }

// Refreshes the menu and name while the app is in use: it returns through BACKTOFUNC instead of
// clearing the start screen, and a reply of "none" keeps the present menu and its cache.
void Config::updatemenudo(const wire::Form& reply) {
  link.NETUncheck();
  const std::string& mlist = reply["mlist"];
  if (isNone(mlist)) return;
  takeMenu(mlist);
  takeAccount(reply, false);
  ops.call("PROFILESHOW");
  menu.BACKTOFUNC();
}

}  // namespace kelo
