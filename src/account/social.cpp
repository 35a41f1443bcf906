// Social: social sign-in and the registration message.
#include "account/social.h"

#include "shell/app_shell.h"
#include "wire/separators.h"

namespace kelo {

Social::Social(AppShell& appShell) : app(appShell) {
  app.ops.add("AccountUpdate", [this](const std::string& v) { AccountUpdate(v == "1" ? 1 : 0); });
  app.ops.add("LoadPF", [this] { LoadPF(); });
  app.ops.add("DelayLoadPF", [this] { DelayLoadPF(); });
  app.ops.add("LineLogin", [this] { LineLogin(); });
  app.ops.add("FacebookLogin", [this] { FacebookLogin(); });
  app.describeField("imgupdate", [this] { return std::to_string(imgupdate); });
}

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

void Social::AccountUpdate(int v) {
  imgupdate = v;
  wire::Fields fields = registrationFields();
  if (!app.SOCIALIMG.empty()) LoadPF();
  app.link.postReg(std::move(fields), [this](const wire::Form& reply) { onCompleteS2S(reply); });
}

void Social::LoadPF() {
  app.link.postReg(socialPictureFields(), [this](const wire::Form& reply) { onCompleteLoadPF(reply); });
}

void Social::onCompleteLoadPF(const wire::Form&) { app.images.PFLoad(); }

void Social::onCompleteS2S(const wire::Form& reply) {
  const std::string sep(wire::kRecord);
  app.caches.SAVECACHE("pf", app.USERN + sep + app.DISPLAYNAME + sep + app.DISPLAYMSG + sep +
                                 std::to_string(app.pfing) + sep + std::to_string(app.pfer));
  if (app.firstrun == 1) app.config.RECONFIG();
  if (reply["haspf"] == "1" && imgupdate == 1) {
    app.call("PROFILELOAD");
    app.platform.timers.cancel(delaypf);
    delaypf = app.platform.timers.once(kDelayLoadMs, [this] { DelayLoadPF(); });
  }
}

void Social::DelayLoadPF() {
  app.platform.timers.cancel(delaypf);
  delaypf = 0;
  app.images.DELPROFILEPIC();
  app.images.DELPROFILEPB();
  app.images.PFLoad();
  app.images.PBLoad();
}

// LINE and Facebook sign-in are started from the welcome buttons and the drop-down menu;
// their flows are not part of this build yet.
void Social::LineLogin() {}

void Social::FacebookLogin() {}

}  // namespace kelo
