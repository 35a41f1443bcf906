// Login: the account panel and password sign-in.
#include "account/login.h"

#include <cstdlib>

#include "account/login_form.h"
#include "account/social.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "server/caches.h"
#include "server/config.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/menu.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

ui::Props yTo(float y) {
  ui::Props p;
  p.y = y;
  return p;
}

// Runs while Login's first member is being initialised, before `app` and `social` are set. It
// therefore works from the AppShell passed in, and LoginForm's constructor may store the Login
// reference but not use it.
LoginForm& placeForm(AppShell& app, Login& login) {
  LoginForm& form = app.account.make<LoginForm>(app.layout, app.overlays, app.stage, app.tween, login);
  form.visible = false;
  app.account.visible = false;
  return form;
}

// A reply value "-1" (or a number equal to it) means refused.
bool isNone(const std::string& value) {
  if (value.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  // The number must take up the whole text: "-1" and "-1.0" count as refused, "-1x" does not
  // because `end` stops at the x.
  return end && *end == '\0' && v == -1;
}

}  // namespace

Login::Login(AppShell& appShell, Social& socialArea)
    : form(placeForm(appShell, *this)), app(appShell), social(socialArea) {
  app.ops.add("UserLogin", [this] { UserLogin(); });
  // atoi turns an id that is not a number into 0, which opens the panel without the form.
  app.ops.add("AccountOn", [this](const std::string& id) { AccountOn(std::atoi(id.c_str())); });
  app.ops.add("AccountOff", [this] { AccountOff(); });
  app.ops.add("clearButtons", [this] { clearButtons(); });
}

void Login::UserLogin() { AccountOn(1); }

void Login::AccountOn(int id) {
  ui::Node& panel = app.account;
  // Stops a closing slide that is still running, since its end callback would hide the panel
  // again.
  app.tween.kill(panel);
  app.accounton = 1;
  form.visible = id == 1;
  // LANG 0 gives face 1 (English), LANG 1 gives face 2 (Thai).
  if (id == 1) form.open(app.LANG + 1);
  panel.y = app.H + panel.height();
  app.overlays.CoverAllOn();
  panel.visible = true;
  app.tween.to(panel, 60, yTo(app.H / 2), ui::Ease::QuintOut);
}

void Login::AccountOff() {
  // A call while the panel is already closed ends here, so the slide out starts once per opening.
  if (app.accounton != 1) return;
  app.accounton = 0;
  form.enterOn = false;
  // The keyboard goes with the panel: no hidden field keeps taking typing.
  if (ui::Node* f = app.stage.focused(); f == &form.txtu || f == &form.txtp) app.stage.focus(nullptr);
  ui::Node& panel = app.account;
  app.tween.to(panel, 30, yTo(app.H + panel.height()), ui::Ease::QuintIn, 0, [&panel] { panel.visible = false; });
}

void Login::clearButtons() { form.clearButtons(); }

std::string Login::digestInput(std::string pwd) {
  // Only ASCII letters change; the bytes of Thai text pass through. "Ab@C@d" becomes "ab@c@d" here
  // and "abc@d" after the erase below. Any change to these steps alters the digest sent for the
  // same password.
  for (char& c : pwd) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (const size_t at = pwd.find('@'); at != std::string::npos) pwd.erase(at, 1);
  return pwd;
}

void Login::LoginAccount(const std::string& user, const std::string& pwd) {
  const std::string digest = app.platform.md5.hex(digestInput(pwd));
  wire::Form& v = app.link.variablesCore;
  v.set("UID", app.UID);
  v.set("VER", app.VER);
  v.set("Dname", app.Dname);
  v.set("Dbrand", app.Dbrand);
  v.set("Dmanu", app.Dmanu);
  v.set("Dtype", app.Dtype);
  v.set("Dmodel", app.Dmodel);
  v.set("Dsku", app.Dsku);
  v.set("Dcountry", app.Dcountry);
  v.set("Dlang", app.Dlang);
  // The digest is hex and holds no "|", so the last bar in the text parts user name and digest.
  app.link.postCore(1001, user + "|" + digest, [this](const wire::Form& reply) { logincom(reply); });
}

void Login::logincom(const wire::Form& reply) {
  // Emptied on either outcome; refused() counts on this when it shows the password placeholder
  // again.
  form.txtp.field()->text.clear();
  if (isNone(reply["ret"])) {
    form.refused();
    return;
  }
  // AccountOff clears this too, but only when accounton is 1.
  form.enterOn = false;
  AccountOff();
  app.overlays.CoverAllOff();
  app.DISPLAYNAME = reply["disname"];
  app.DISPLAYMSG = reply["dismsg"];
  if (app.INI == 1 && app.menu.PFon == 1) app.menu.PFtoggle();
  app.menu.ALLOUT();
  app.caches.DELCACHE("dash");
  app.nowM = 1;
  app.tmpnowM = -1;
  app.call("SAVENOTI");
  app.config.RECONFIG();
  app.call("PROFILELOAD");
  social.laterLoadPF();
}

}  // namespace kelo
