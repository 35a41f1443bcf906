// Overlays: native dialogs through function lists, popup and cover, haptics, busy spinner.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/display/node.h"

namespace kelo {

class AppShell;
class LoadAnim;

// A content of the popup panel `pop` (1 the check-in status popup, 2 the give-habit popup).
// Its faces 1 and 2 are its English and Thai looks.
class PopContent : public ui::Node {
 public:
  using ui::Node::Node;
  // Runs each time the popup opens with this content.
  virtual void ini() = 0;
  // Clears every pressed highlight.
  virtual void ClearBtn() = 0;
  // A date-time chosen in the shell's picker for this content ("2027-01-05 8:30").
  virtual void calse(const std::string&) {}
};

class Overlays {
 public:
  explicit Overlays(AppShell& app);
  ~Overlays();

  // Haptics: 0 selection, 1 impact, 2 plain vibration.
  void Vibrate(int mode);

  // Dialogs.
  void DIALOG_LOADING(const std::string& topic, const std::string& body);
  void DIALOG_UNLOADING();
  void DIALOG_SHOW(const std::string& topic, const std::string& body, const std::string& close);
  void DIALOG_SOON();
  // A change that never reached the server: nothing was changed.
  void DIALOG_NOTSAVED();
  // `dismiss`, a function-list entry, runs when the sheet closes without a choice (its cancel
  // control, or a tap outside on a tablet).
  void DIALOG_ACTION(const std::string& topic, const std::string& body, const std::string& close,
                     const std::string& actionlist, const std::string& dismiss = {});
  void DIALOG_OPTION(const std::string& topic, const std::string& body, const std::string& close,
                     const std::string& actionlist);
  // Runs the entry of DIALOG_FUNC that belongs to option `position` (1-based; 0 calls nothing).
  void DIALOG_ACTIONDO(int position);
  void DIALOG_OPTIONDO(int position);
  // Modes "T" (time), "D" (date), "DT" (date and time). Limits and preset are date-time
  // texts (year-month-day-hour-minute); the empty text means none.
  void DIALOG_DATETIME(const std::string& mode, const std::string& topic, const std::string& ok,
                       const std::string& close, const std::string& min, const std::string& max,
                       const std::string& setlist);
  void DIALOG_DATETIMEDO(const platform::Moment& chosen);
  void DIALOG_DATETIMECLOSE();

  // Popup panel and dimming cover.
  void PopOn(int id);
  void PopOff();
  void POPCALSE(const std::string& val);
  void CoverAllOn();
  void CoverAllOff();
  void coverallcup();
  // Registers popup content `id` (placed in `pop`, hidden until PopOn shows it).
  PopContent& addPopContent(int id, std::unique_ptr<PopContent> content);
  PopContent* popContent(int id) const;

  // Utilities.
  static std::string ZeroPad(std::string_view n);
  void BGDOWN(ui::PointerHandler func);

  // Busy spinner in the `reload` holder.
  void ReloadShow(int amount);
  void ReloadPlay();
  void ReloadHide();

  // Splits an option list ("label|style¦...") into dialog options.
  static std::vector<platform::DialogOption> optionList(const std::string& actionlist, bool allowCancelStyle);
  // Runs one function-list entry (kind→function→parameter).
  void runEntry(std::string_view entry);

  std::string DIALOG_FUNC;
  bool DIALOG_LOADINGVIEW = false;
  int DIALOG_DTON = 0;
  std::string DIALOG_DT_topic, DIALOG_DT_ok, DIALOG_DT_close, DIALOG_DT_min, DIALOG_DT_max, DIALOG_DT_setlist;
  std::string DIALOG_DT_ANS;
  int VibrateON = 1;
  int popon = 0;
  int popcalmode = -1;
  LoadAnim* ReloadAnim = nullptr;
  int ReloadTmpAmount = -1;
  // Runs when the spinner is hidden; set by the request link, whose time-out ends with it.
  std::function<void()> onReloadHide;

 private:
  void registerOperations();
  PopContent* shownPop() const;

  AppShell& app;
  std::map<int, PopContent*> popContents_;
  int popShown_ = 0;
};

}  // namespace kelo
