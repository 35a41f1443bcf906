// Link: the request envelope, the shared variable sets, and the time-out and offline cycle.
#pragma once

#include <functional>
#include <string>
#include "platform/timers.h"
#include "wire/form.h"

namespace kelo {

class AppShell;

using ReplyHandler = std::function<void(const wire::Form&)>;

class Link {
 public:
  explicit Link(AppShell& app);

  void postCore(int mode, ReplyHandler done);
  void postCore(int mode, const std::string& val, ReplyHandler done);
  void postUpload(int mode, const std::string& filePath, ReplyHandler done);
  void postReg(wire::Fields fields, ReplyHandler done);
  void NETCheck();
  void NETUncheck();
  void OfflineShow();
  void ReloadOfflineHide();
  void NETDisplayOffline();
  void ASRunLatest();

  wire::Form variablesCore;
  wire::Form variablesUpload;
  std::string RunLatest;
  platform::TimerId ReloadIntv = 0;

 private:
  AppShell& app;
};

}  // namespace kelo
