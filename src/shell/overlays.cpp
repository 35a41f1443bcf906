// Overlays: native dialogs through function lists, popup and cover, haptics, busy spinner.
#include "shell/overlays.h"

#include "shell/app_shell.h"

namespace kelo {

Overlays::Overlays(AppShell& appShell) : app(appShell) {}

void Overlays::Vibrate(int) {}

void Overlays::DIALOG_LOADING(const std::string&, const std::string&) {}

void Overlays::DIALOG_UNLOADING() {}

void Overlays::DIALOG_SHOW(const std::string&, const std::string&, const std::string&) {}

void Overlays::DIALOG_SOON() {}

void Overlays::DIALOG_ACTION(const std::string&, const std::string&, const std::string&, const std::string&) {}

void Overlays::DIALOG_OPTION(const std::string&, const std::string&, const std::string&, const std::string&) {}

void Overlays::DIALOG_DATETIME(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}

void Overlays::PopOn(int) {}

void Overlays::PopOff() {}

void Overlays::POPCALSE(const std::string&) {}

void Overlays::CoverAllOn() {}

void Overlays::CoverAllOff() {}

void Overlays::BGDOWN(ui::PointerHandler) {}

void Overlays::ReloadShow(int) {}

void Overlays::ReloadPlay() {}

void Overlays::ReloadHide() {}

}  // namespace kelo
