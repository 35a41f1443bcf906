// Social: Facebook and LINE sign-in, the registration message and the social picture.
#include "account/social.h"

#include <utility>

#include "platform/platform.h"
#include "server/caches.h"
#include "server/config.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/overlays.h"
#include "wire/json_member.h"
#include "wire/separators.h"

namespace kelo {

// Registers the account with the server and signs the user in through Facebook or LINE. Both
// sign-ins copy the service's profile into the shared app state, set signingIn_ and call
// AccountUpdate(1). The reply handler then either saves the profile in the "pf" cache or, on a
// refusal, clears the identity again. signingIn_ ties a reply to the sign-in before it, so it has
// to be set before AccountUpdate is called. The operations added here are callable by name;
// "AccountUpdate" takes text, where "1" asks for the picture refresh and any other value counts as
// 0.
Social::Social(AppShell& appShell) : app(appShell) {
  app.ops.add("AccountUpdate", [this](const std::string& v) { AccountUpdate(v == "1" ? 1 : 0); });
  app.ops.add("LoadPF", [this] { LoadPF(); });
  app.ops.add("DelayLoadPF", [this] { DelayLoadPF(); });
  app.ops.add("LineLogin", [this] { LineLogin(); });
  app.ops.add("LineAccess", [this] { LineAccess(); });
  app.ops.add("FacebookLogin", [this] { FacebookLogin(); });
  app.describeField("imgupdate", [this] { return std::to_string(imgupdate); });
}

// Starts with the link's device fields and appends the account's, all read from app at the moment
// of the call, so a sign-in has to fill the state before it registers. socialimg goes out empty
// here; the address itself travels in the message of socialPictureFields().
wire::Fields Social::registrationFields() const {
  wire::Fields fields = app.link.deviceFields();
  fields.insert(fields.end(), {
                                  {"Dcountry", app.Dcountry},
                                  {"Dlang", app.Dlang},
                                  {"Phone", app.Phone},
                                  {"FBID", app.FBID},
                                  {"Uname", app.Uname},
                                  {"Ulname", app.Ulname},
                                  {"Uemail", app.Uemail},
                                  {"Token", app.TOKEN},
                                  {"SCAN", app.SCAN},
                                  {"usern", app.USERN},
                                  {"pwd", app.PWD},
                                  {"lineuid", app.LINEUID},
                                  {"linedisplay", app.LINEDISPLAY},
                                  {"linemsg", app.LINEMSG},
                                  {"notitoken", app.NOTITOKEN},
                                  {"notitype", std::to_string(app.NOTITYPE)},
                                  {"socialimg", ""},
                              });
  // One added field while a LINE sign-in holds its token; a server that does not know it
  // ignores it.
  if (!app.LINEUID.empty() && !LINETOKEN.empty()) fields.emplace_back("linetoken", LINETOKEN);
  return fields;
}

wire::Fields Social::socialPictureFields() const {
  return {
      {"UID", app.UID},         {"VER", app.VER},
      {"Dname", app.Dname},     {"Dbrand", app.Dbrand},
      {"Dmanu", app.Dmanu},     {"Dtype", app.Dtype},
      {"Dmodel", app.Dmodel},   {"Dsku", app.Dsku},
      {"FBID", app.FBID},       {"usern", app.USERN},
      {"lineuid", app.LINEUID}, {"Dcountry", app.Dcountry},
      {"Dlang", app.Dlang},     {"socialimg", app.SOCIALIMG},
  };
}

// The id becomes one segment of the path, so it is encoded: a slash or question mark in it would
// otherwise change the address.
std::string Social::facebookPicture(const std::string& id) const {
  return app.build.graphUrl + wire::urlEncode(id) + "/picture?type=square&width=800&height=800";
}

// The value is kept in a member, not in the request: onCompleteS2S reads what the latest call left
// there.
void Social::AccountUpdate(int v) {
  imgupdate = v;
  wire::Fields fields = registrationFields();
  if (!app.SOCIALIMG.empty()) LoadPF();
  app.link.postReg(std::move(fields), [this](const wire::Form& reply) { onCompleteS2S(reply); });
}

void Social::LoadPF() {
  app.link.postReg(socialPictureFields(), [this](const wire::Form& reply) { onCompleteLoadPF(reply); });
}

// The arrival of the reply alone starts the load; its content is not read.
void Social::onCompleteLoadPF(const wire::Form&) { app.images.PFLoad(); }

void Social::onCompleteS2S(const wire::Form& reply) {
  // Has to stay ahead of everything below, or a refused identity would be written to the cache.
  if (reply["ret"] == "-1") return refused();
  // The sign-in is settled here, so a -1 on some later registration is not taken for its refusal.
  signingIn_ = Service::None;
  // The social ids follow the counts, so that an offline start knows a Facebook- or
  // LINE-only account as signed in; a reader of the five older fields still reads them.
  const std::string sep(wire::kRecord);
  // Seven fields in a fixed order, which is the cache's format: a new field belongs at the end,
  // and an empty one still keeps its place. A LINE-only account therefore ends with an empty FBID,
  // a separator and the LINE id.
  app.caches.SAVECACHE("pf", app.USERN + sep + app.DISPLAYNAME + sep + app.DISPLAYMSG + sep +
                                 std::to_string(app.pfing) + sep + std::to_string(app.pfer) + sep + app.FBID + sep +
                                 app.LINEUID);
  // Both sign-in handlers set firstrun to 1, so RECONFIG follows a sign-in only once the server
  // has accepted it.
  if (app.firstrun == 1) app.config.RECONFIG();
  // The server must report a picture and the latest AccountUpdate must have asked for the refresh;
  // otherwise the pictures stay as they are.
  if (reply["haspf"] == "1" && imgupdate == 1) {
    app.call("PROFILELOAD");
    laterLoadPF();
  }
}

void Social::refused() {
  // Reading and clearing in one step makes the refusal count once: a second -1 reply finds None
  // and returns, without another logout or dialog.
  const Service service = std::exchange(signingIn_, Service::None);
  if (service == Service::None) return;
  forgetIdentity();
  if (service == Service::Facebook) {
    app.platform.facebook.logout();
  } else {
    app.platform.line.logout();
  }
  app.images.hideProfileIndicators();
  app.call("PROFILESHOW");
  const DialogText& t = dialogText(DialogUse::SocialRefused, app.LANG);
  app.overlays.DIALOG_SHOW(std::string(t.title),
                           socialRefusedMessage(service == Service::Facebook ? "Facebook" : "LINE", app.LANG),
                           std::string(t.close));
  // From the main screens: the device's own account and its screens come back.
  if (app.INI == 1) app.config.RECONFIG();
}

// USERN, PWD and UID are not in the list and outlive a refused social sign-in. A field that a
// sign-in handler newly sets must be added here as well, or it would survive the refusal.
void Social::forgetIdentity() {
  for (std::string* field : {&app.FBID, &app.TOKEN, &app.Uname, &app.Ulname, &app.Uemail, &app.SOCIALIMG, &app.LINEUID,
                             &app.LINEDISPLAY, &app.LINEMSG, &app.DISPLAYNAME, &app.DISPLAYMSG})
    field->clear();
  LINETOKEN.clear();
}

// Cancelling before arming restarts the wait: requests at 0 ms and 2000 ms give a single reload at
// 5000 ms.
void Social::laterLoadPF() {
  app.platform.timers.cancel(delaypf);
  delaypf = app.platform.timers.once(kDelayLoadMs, [this] { DelayLoadPF(); });
}

// Also callable as an operation while the timer is still pending, so the timer is cancelled first;
// it would otherwise reload the pictures a second time.
void Social::DelayLoadPF() {
  app.platform.timers.cancel(delaypf);
  delaypf = 0;
  app.images.DELPROFILEPIC();
  app.images.DELPROFILEPB();
  app.images.PFLoad();
  app.images.PBLoad();
}

// ---- Facebook ---------------------------------------------------------------------------

void Social::FacebookLogin() {
  platform::FacebookLogin& service = app.platform.facebook;
  if (service.isOpen()) return;
  service.login({"public_profile", "email"}, [this](platform::FacebookResult login) {
    // A cancelled or failed login does nothing.
    if (!login.success) return;
    // The token goes in before the profile, because fb_sessionInfoHandler ends by posting the
    // registration, which reads app.TOKEN.
    fb_sessionOpenedHandler(login);
    fb_sessionInfoHandler(login.profile);
  });
}

void Social::fb_sessionOpenedHandler(const platform::FacebookResult& login) {
  app.TOKEN = login.accessToken;
  // The registration does not wait for this lookup; an address that is found goes out with a
  // further one from FACEBOOKFindEmailBack.
  FACEBOOKFindEmail(app.TOKEN);
  app.call("PROFILELOAD");
}

void Social::fb_sessionInfoHandler(const platform::FacebookProfile& profile) {
  app.SOCIALIMG = facebookPicture(profile.id);
  app.FBID = profile.id;
  app.Uname = profile.firstName;
  // The registration has no field for a middle name, so it joins the first: "A", "B" and "C" give
  // Uname "A B", Ulname "C" and DISPLAYNAME "A B C".
  if (!profile.middleName.empty()) app.Uname += " " + profile.middleName;
  app.Ulname = profile.lastName;
  app.DISPLAYNAME = app.Uname + " " + app.Ulname;
  app.call("PROFILESHOW");
  app.call("ALLOUT");
  app.call("PROFILELOAD");
  app.images.DELPROFILEPIC();
  app.caches.DELCACHE("dash");
  app.nowM = 1;
  app.firstrun = 1;
  app.tmpnowM = -1;
  signingIn_ = Service::Facebook;
  AccountUpdate(1);
}

void Social::FACEBOOKFindEmail(const std::string& token) {
  // The callback holds its own copy of the token, so a reply is also dropped when another sign-in
  // has replaced app.TOKEN in the meantime.
  app.platform.http.get(app.build.graphUrl + "me?fields=email,name&access_token=" + wire::urlEncode(token),
                        [this, token](const platform::HttpResult& r) {
                          // A sign-in refused meanwhile has forgotten the token: its e-mail is not taken.
                          if (r.ok() && app.TOKEN == token) FACEBOOKFindEmailBack(r.body);
                        });
}

void Social::FACEBOOKFindEmailBack(const std::string& body) {
  // A reply without an e-mail address (the permission refused) leaves Uemail empty, and
  // then there is nothing new to register.
  const std::optional<std::string> email = wire::jsonStringMember(body, "email");
  if (!email || email->empty()) return;
  app.Uemail = *email;
  AccountUpdate(0);
}

// ---- LINE -------------------------------------------------------------------------------

void Social::LineLogin() {
  // The service reports an already authorised user at once (its initialised event); the
  // login that follows may then run LineAccess a second time.
  if (app.platform.line.lastProfile().success) LineAccess();
  app.platform.line.login(app.build.lineChannelId, [this](platform::LineProfile profile) {
    if (profile.success) {
      loginCompleteHandler();
    } else {
      loginErrorHandler();
    }
  });
}

// LineAccess takes the profile from lastProfile() itself, which lets it run as a plain operation
// too.
void Social::loginCompleteHandler() { LineAccess(); }

// A failed LINE login leaves the account state untouched.
void Social::loginErrorHandler() {}

void Social::LineAccess() {
  const platform::LineProfile profile = app.platform.line.lastProfile();
  // Nothing may be changed before this check: the "LineAccess" operation can run without a login
  // ahead of it.
  if (!profile.success || profile.userId.empty()) return;
  app.call("ALLOUT");
  app.call("PROFILELOAD");
  app.SOCIALIMG = profile.pictureUrl;
  app.LINEUID = profile.userId;
  app.LINEDISPLAY = profile.displayName;
  app.LINEMSG = profile.statusMessage;
  LINETOKEN = profile.accessToken;
  // LINE supplies a name and a status message; the Facebook sign-in sets DISPLAYNAME only.
  app.DISPLAYNAME = app.LINEDISPLAY;
  app.DISPLAYMSG = app.LINEMSG;
  app.call("PROFILESHOW");
  app.caches.DELCACHE("dash");
  app.nowM = 1;
  app.images.DELPROFILEPIC();
  app.tmpnowM = -1;
  app.firstrun = 1;
  signingIn_ = Service::Line;
  AccountUpdate(1);
}

}  // namespace kelo
