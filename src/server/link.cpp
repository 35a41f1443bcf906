// Link: the request envelope, the shared variable sets, and the time-out and offline cycle.
#include "server/link.h"

#include "shell/app_shell.h"

namespace kelo {

Link::Link(AppShell& appShell) : app(appShell) {}

void Link::postCore(int, ReplyHandler) {}

void Link::postCore(int, const std::string&, ReplyHandler) {}

void Link::postUpload(int, const std::string&, ReplyHandler) {}

void Link::postReg(wire::Fields, ReplyHandler) {}

void Link::NETCheck() {}

void Link::NETUncheck() {}

void Link::OfflineShow() {}

void Link::ReloadOfflineHide() {}

void Link::NETDisplayOffline() {}

void Link::ASRunLatest() {}

}  // namespace kelo
