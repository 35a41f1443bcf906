// Overlays: native dialogs through function lists, popup and cover, haptics, busy spinner.
#pragma once

#include <string>
#include "platform/display/node.h"

namespace kelo {

class AppShell;

class Overlays {
 public:
  explicit Overlays(AppShell& app);

  void Vibrate(int mode);
  void DIALOG_LOADING(const std::string& topic, const std::string& body);
  void DIALOG_UNLOADING();
  void DIALOG_SHOW(const std::string& topic, const std::string& body, const std::string& close);
  void DIALOG_SOON();
  void DIALOG_ACTION(const std::string& topic, const std::string& body, const std::string& close, const std::string& actionlist);
  void DIALOG_OPTION(const std::string& topic, const std::string& body, const std::string& close, const std::string& actionlist);
  void DIALOG_DATETIME(const std::string& mode, const std::string& topic, const std::string& ok, const std::string& close, const std::string& min, const std::string& max, const std::string& setlist);
  void PopOn(int id);
  void PopOff();
  void POPCALSE(const std::string& val);
  void CoverAllOn();
  void CoverAllOff();
  void BGDOWN(ui::PointerHandler func);
  void ReloadShow(int amount);
  void ReloadPlay();
  void ReloadHide();

  std::string DIALOG_FUNC;
  int DIALOG_DTON = 0;
  int VibrateON = 1;
  int popon = 0;
  int popcalmode = -1;
  int ReloadTmpAmount = -1;

 private:
  AppShell& app;
};

}  // namespace kelo
