// Link: the request envelope, the shared variable sets, and the time-out and offline cycle.
#pragma once

#include <functional>
#include <string>
#include "platform/http.h"
#include "platform/timers.h"
#include "wire/form.h"

namespace platform {
struct Platform;
}
namespace ui {
class Node;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Operations;
class Overlays;

// Runs with the decoded reply. It never runs for a failed request or an undecodable body.
using ReplyHandler = std::function<void(const wire::Form&)>;

class Link {
 public:
  Link(AppState& state, platform::Platform& platform, ui::Tweener& tween, Operations& ops, Overlays& overlays,
       ui::Node& nonet);

  // Form field of the uploaded file in App_Upload.php requests.
  static constexpr const char* kUploadField = "Filedata";

  // Start-up: the App_Core.php and App_Upload.php request objects and their variable sets.
  void prepareCore();
  void prepareUpload();

  // App_Core.php with the shared variable set: `mode`, the device's `uid` and `lang`, then
  // `val` or `set` in order, are set on it and the set is sent as it then stands (fields of
  // earlier requests stay). The envelope is stamped on every request, whatever the start-up
  // path, so no request goes out anonymous.
  void postCore(int mode, ReplyHandler done);
  void postCore(int mode, const std::string& val, ReplyHandler done);
  void postCore(int mode, const wire::Fields& set, ReplyHandler done);
  // The same, and `noReply` runs with the HTTP status (0: no answer) when no reply came, after
  // the usual failure handling, so that a change the server never took can say so and its
  // screen can leave its waiting state.
  void postCore(int mode, const wire::Fields& set, ReplyHandler done, std::function<void(int status)> noReply);
  // App_Upload.php: the shared upload set as form fields and the file at `filePath`
  // (relative to the documents directory) in the part `kUploadField`.
  void postUpload(int mode, const std::string& filePath, ReplyHandler done);
  void postUpload(int mode, const wire::Fields& set, const std::string& filePath, ReplyHandler done);
  // The same, and `refused` runs with the HTTP status (0: no answer) when no reply came, so
  // that a picture flow can say so (413: the file is over the server's upload limit).
  void postUpload(int mode, const wire::Fields& set, const std::string& filePath, ReplyHandler done,
                  std::function<void(int status)> refused);
  // APP_Reg.php with a fresh variable set.
  void postReg(wire::Fields fields, ReplyHandler done);
  // The device's identity and facts that open every APP_Reg.php message.
  wire::Fields deviceFields() const;
  // A screen's request step: NETCheck, RunLatest = `fileStep`, postCore; the reply runs
  // NETUncheck and then `done`.
  void load(const std::string& fileStep, int mode, const wire::Fields& set, ReplyHandler done);

  void NETCheck();
  void NETUncheck();
  void OfflineShow();
  void ReloadOfflineHide();
  void NETDisplayOffline();
  void ASRunLatest();

  // Drops the replies of every request sent so far: their handlers never run (account removal).
  void forgetReplies() { ++generation_; }

  // The offline banner is up (showing or sliding away).
  bool bannerShown() const;

  std::string requestCore;    // App_Core.php address
  std::string requestUpload;  // App_Upload.php address
  wire::Form variablesCore;
  wire::Form variablesUpload;
  std::string RunLatest;
  platform::TimerId ReloadIntv = 0;     // the one request time-out
  platform::TimerId ReloadOffline = 0;  // the banner's 3000 ms stay

 private:
  void showBanner();
  // `mode`, `uid` and `lang` on a shared variable set.
  void stamp(wire::Form& variables, int mode) const;
  void send(const std::string& url, const wire::Fields& fields, ReplyHandler done,
            std::function<void(int status)> noReply = {});
  void receive(const platform::HttpResult& result, const ReplyHandler& done,
               const std::function<void(int status)>& noReply);
  // No reply came (connection failure, HTTP error, undecodable body).
  void failed(const platform::HttpResult& result);

  AppState& state;
  platform::Platform& platform;
  ui::Tweener& tween;
  Operations& ops;
  Overlays& overlays;
  ui::Node& nonet;
  unsigned generation_ = 0;
};

}  // namespace kelo
