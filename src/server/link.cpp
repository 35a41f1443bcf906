// Link: the request envelope, the shared variable sets, and the time-out and offline cycle.
#include "server/link.h"

#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/dialog_texts.h"
#include "shell/operations.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

// Length of both slides, in and out.
constexpr int kBannerFrames = 60;
// Counted from the start of the slide in, because showBanner starts the timer and the tween
// together.
constexpr int kBannerStayMs = 3000;

ui::Props toY(float y) {
  ui::Props p;
  p.y = y;
  return p;
}

}  // namespace

Link::Link(AppState& stateIn, platform::Platform& platformIn, ui::Tweener& tweenIn, Operations& opsIn,
           Overlays& overlaysIn, ui::Node& nonetIn)
    : state(stateIn), platform(platformIn), tween(tweenIn), ops(opsIn), overlays(overlaysIn), nonet(nonetIn) {
  art::drawOfflineBanner(nonet);
  // Hiding the loader also disarms the NETCheck time-out, so OfflineShow does not fire for a wait
  // that is already over.
  overlays.onReloadHide = [this] {
    platform.timers.cancel(ReloadIntv);
    ReloadIntv = 0;
  };
  nonet.visible = false;
  ops.add("NETCheck", [this] { NETCheck(); });
  ops.add("NETUncheck", [this] { NETUncheck(); });
  ops.add("OfflineShow", [this] { OfflineShow(); });
  ops.add("ReloadOfflineHide", [this] { ReloadOfflineHide(); });
  ops.add("NETDisplayOffline", [this] { NETDisplayOffline(); });
  ops.add("ASRunLatest", [this] { ASRunLatest(); });
}

// Must run before postCore, which sends to the address set here. Fields given to one postCore stay
// in the shared set for the following ones until this empties it.
void Link::prepareCore() {
  requestCore = state.SERVERPATH + "App_Core.php";
  variablesCore = wire::Form();
}

void Link::prepareUpload() {
  requestUpload = state.SERVERPATH + "App_Upload.php";
  variablesUpload = wire::Form();
}

void Link::postCore(int mode, ReplyHandler done) { postCore(mode, wire::Fields{}, std::move(done)); }

void Link::postCore(int mode, const std::string& val, ReplyHandler done) {
  postCore(mode, wire::Fields{{"val", val}}, std::move(done));
}

// Runs at each post, so a request carries the UID and language of that moment rather than those of
// the prepare call.
void Link::stamp(wire::Form& variables, int mode) const {
  variables.set("mode", std::to_string(mode));
  variables.set("uid", state.UID);
  variables.set("lang", std::to_string(state.LANG));
}

void Link::postCore(int mode, const wire::Fields& set, ReplyHandler done) { postCore(mode, set, std::move(done), {}); }

void Link::postCore(int mode, const wire::Fields& set, ReplyHandler done, std::function<void(int status)> noReply) {
  stamp(variablesCore, mode);
  for (const auto& [name, value] : set) variablesCore.set(name, value);
  send(requestCore, variablesCore.fields(), std::move(done), std::move(noReply));
}

void Link::postUpload(int mode, const std::string& filePath, ReplyHandler done) {
  postUpload(mode, wire::Fields{}, filePath, std::move(done));
}

void Link::postUpload(int mode, const wire::Fields& set, const std::string& filePath, ReplyHandler done) {
  postUpload(mode, set, filePath, std::move(done), {});
}

// A given `refused` replaces the usual failure handling: receive is not reached, so an open
// progress dialog is left to the caller. Status 500 gives refused(500); a successful answer whose
// body does not decode gives refused(0).
void Link::postUpload(int mode, const wire::Fields& set, const std::string& filePath, ReplyHandler done,
                      std::function<void(int status)> refused) {
  stamp(variablesUpload, mode);
  for (const auto& [name, value] : set) variablesUpload.set(name, value);
  platform.http.upload(
      requestUpload, variablesUpload.fields(), kUploadField, filePath,
      [this, sent = generation_, done = std::move(done), refused = std::move(refused)](const platform::HttpResult& r) {
        // An answer to an upload sent under an earlier generation is dropped without calling
        // either handler.
        if (sent != generation_) return;
        if (refused && !(r.ok() && wire::decodeForm(r.body))) return refused(r.ok() ? 0 : r.status);
        receive(r, done, {});
      });
}

// Sends only the given fields: the shared sets are not touched and no mode, uid or lang is added.
void Link::postReg(wire::Fields fields, ReplyHandler done) {
  send(state.SERVERPATH + "APP_Reg.php", fields, std::move(done));
}

wire::Fields Link::deviceFields() const {
  return {
      {"UID", state.UID},     {"VER", state.VER},     {"Dname", state.Dname},   {"Dbrand", state.Dbrand},
      {"Dmanu", state.Dmanu}, {"Dtype", state.Dtype}, {"Dmodel", state.Dmodel}, {"Dsku", state.Dsku},
  };
}

// NETUncheck runs only when a reply decodes. After a failure the time-out stays armed, and
// OfflineShow then calls the operation named in RunLatest.
void Link::load(const std::string& fileStep, int mode, const wire::Fields& set, ReplyHandler done) {
  NETCheck();
  RunLatest = fileStep;
  postCore(mode, set, [this, done = std::move(done)](const wire::Form& reply) {
    NETUncheck();
    if (done) done(reply);
  });
}

void Link::send(const std::string& url, const wire::Fields& fields, ReplyHandler done,
                std::function<void(int status)> noReply) {
  // The port copies the fields: changing the shared set later never alters this request.
  platform.http.post(
      url, fields,
      [this, sent = generation_, done = std::move(done), noReply = std::move(noReply)](const platform::HttpResult& r) {
        if (sent == generation_) receive(r, done, noReply);
      });
}

void Link::receive(const platform::HttpResult& result, const ReplyHandler& done,
                   const std::function<void(int status)>& noReply) {
  // A failed request has no reply: whatever its body says is never taken for the server's.
  const std::optional<wire::Form> reply = result.ok() ? wire::decodeForm(result.body) : std::nullopt;
  if (!reply) {
    failed(result);
    // Runs in addition to the dialog handling in failed, and after it.
    if (noReply) noReply(result.ok() ? 0 : result.status);
    return;
  }
  // Any reply proves the server reachable again.
  state.OFFLINE = 0;
  // OFFLINE is already 0 here, so the handler sees the online state.
  if (done) done(*reply);
}

void Link::failed(const platform::HttpResult& result) {
  // Screen loads fall to their time-out; a progress dialog would wait for ever, so it closes
  // and the user is told.
  if (!overlays.DIALOG_LOADINGVIEW) return;
  overlays.DIALOG_UNLOADING();
  const DialogText& t = dialogText(DialogUse::RequestFailed, state.LANG);
  overlays.DIALOG_SHOW(std::string(t.title), requestFailedMessage(result.ok() ? 0 : result.status, state.LANG),
                       std::string(t.close));
}

// Restarts the wait if one is running, so a single time-out is armed at a time. NETOUT is in
// seconds: 10 gives a timer of 10000 ms.
void Link::NETCheck() {
  overlays.ReloadShow(12);
  overlays.ReloadPlay();
  platform.timers.cancel(ReloadIntv);
  ReloadIntv = platform.timers.once(state.NETOUT * 1000, [this] { OfflineShow(); });
}

void Link::NETUncheck() {
  overlays.ReloadHide();
  platform.timers.cancel(ReloadIntv);
  ReloadIntv = 0;
  state.OFFLINE = 0;
}

void Link::showBanner() {
  overlays.ReloadHide();
  ui::Node& bar = nonet;
  // Ends a slide out still under way, whose last step would hide the banner just shown.
  tween.kill(bar);
  bar.setFace(state.LANG + 1);
  bar.x = state.W / 2;
  // Starts one banner height above its resting place: with TOPH 100 and a height of 40 it slides
  // from 60 to 100.
  bar.y = state.TOPH - bar.height();
  bar.visible = true;
  tween.to(bar, kBannerFrames, toY(state.TOPH), ui::Ease::QuintOut);
  platform.timers.cancel(ReloadIntv);
  ReloadIntv = 0;
  // A hide left from an earlier showing would cut this one short.
  platform.timers.cancel(ReloadOffline);
  ReloadOffline = platform.timers.once(kBannerStayMs, [this] { ReloadOfflineHide(); });
  state.OFFLINE = 1;
}

// The banner comes first because it sets OFFLINE to 1, which the step run again can then read.
void Link::OfflineShow() {
  showBanner();
  ASRunLatest();
}

void Link::ReloadOfflineHide() {
  platform.timers.cancel(ReloadOffline);
  ReloadOffline = 0;
  ui::Node& bar = nonet;
  // The bar stays visible until the slide ends, so bannerShown is true meanwhile. The capture
  // refers to the node itself, not to the local name, and the node must outlive the tween.
  tween.to(bar, kBannerFrames, toY(state.TOPH - bar.height()), ui::Ease::QuintOut, 0, [&bar] { bar.visible = false; });
}

void Link::NETDisplayOffline() {
  // The caller is the file step drawing its cache right now, so only the banner shows;
  // re-running that step from here would draw the same screen twice.
  if (state.OFFLINE == 1 && !bannerShown()) showBanner();
}

// Does nothing until a first load has named its step.
void Link::ASRunLatest() {
  if (!RunLatest.empty()) ops.call(RunLatest);
}

bool Link::bannerShown() const { return nonet.visible; }

}  // namespace kelo
