// AppShell: the root object. App-wide state as plain fields, the app-wide services, the
// screen table and the registry of operations callable by name. The screen and account
// areas are built above it, by the composition root (src/app/).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "shell/build_settings.h"
#include "shell/operations.h"

#include "server/caches.h"
#include "server/config.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/tilt_parallax.h"

namespace kelo {

class AppShell {
 public:
  AppShell(platform::Platform& platform, ui::Stage& stage, BuildSettings build = {});
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  platform::Platform& platform;
  ui::Stage& stage;
  ui::Tweener& tween;
  const BuildSettings build;
  Operations ops;

  // Calls a registered operation by name (dialog function lists, re-runs, callbacks).
  void call(std::string_view name) { ops.call(name); }
  void call(std::string_view name, const std::string& text) { ops.call(name, text); }

  // The start-up sequence; runs once when the root is shown.
  void start();
  // True when the locale identifier names the Buddhist calendar after its first "=".
  static bool buddhistCalendar(const std::string& localeId);
  // Resets the user-state fields.
  void CLEARINI();
  // Registers, as named no-ops, the operations of areas that are not built yet; run once
  // every area has registered its own.
  void registerPendingOperations();

  // The root's visual objects, placed on the stage in z-order at construction.
  ui::Node& node(std::string_view name) const;
  ui::Node& bg;
  ui::Node& mainmenu;
  ui::Node& bar;
  ui::Node& pf;
  ui::Node& qr;
  ui::Node& firstscreen;
  ui::Node& account;
  ui::Node& pop;
  ui::Node& coverall;
  ui::Node& covermain;
  ui::Node& nonet;
  ui::Node& reload;
  // Bottom menu button k (1 to 10).
  ui::Node& menuButton(int k) const;

  // Name -> JSON value of the app-wide state, for display dumps.
  std::vector<std::pair<std::string, std::string>> describeState() const;
  // Adds a field of an area to the dumps' app state: its name and its JSON value.
  void describeField(std::string name, std::function<std::string()> value);

  // Constants and settings.
  std::string VER = "1.0.0";
  int NETOUT = 5;
  int CACHETIME = 60;
  int TOPGAP = 420;
  int THEME = 1;
  std::string PREFIX = "KELO";
  std::string SERVERPATH;
  int SANDBOX = 0;
  std::vector<std::string> MONTH;
  std::vector<std::string> MONTHTH;

  // Language and calendar.
  int LANG = 0;
  int YEARTHAI = 0;

  // Device facts.
  std::string UID, Dname, Dbrand, Dmanu, Dtype, Dmodel, Dsku, Phone, Dcountry, Dlang;

  // Screen metrics.
  float W = 0;
  float H = 0;
  double DPI = 0;
  int realw = 0;
  float MUL = 1;
  float CLICKLIMIT = 20;
  int ORI = 0;
  float tmpMouseX = -1;
  float tmpMouseY = -1;
  float TOPH = 0;
  float GAPTOP = 30;

  // User state, reset by CLEARINI.
  int nowM = 1;
  std::string PARA;
  std::vector<std::string> MList;
  int INI = 0;
  std::string FBID, Uname, Ulname, Uemail, TOKEN, USERN, PWD;
  int FACEIDON = 1;
  std::string LINEUID, LINEDISPLAY, LINEMSG, SOCIALIMG, DISPLAYNAME, DISPLAYMSG, MD5PWD;
  int pfing = 0;
  int pfer = 0;
  int tmpnowM = -1;
  int firstrun = 1;

  // App-wide status.
  int OFFLINE = 1;
  int welcomeshow = 0;
  // Scanned code field of the registration message; always empty.
  std::string SCAN;

  // State that several areas share.
  int accounton = 0;       // the sign-in panel is open
  int FirstSc = 0;         // the welcome pages have been entered
  int FACEIDAfter = -1;    // the action awaiting biometric confirmation (1 remove a card, 5 the account)
  std::string FACEIDPARA;  // the card that action is about
  int NOTITYPE = 0;        // push service: 1 Apple, 2 other
  std::string NOTITOKEN;   // push token
  // The capture step: the files of the last capture or pick, and where its preview goes and
  // which operation confirms it (camera, then library), set by the callers before a start.
  std::vector<std::string> CAMFILE;
  ui::Node* CAM_T_adr = nullptr;
  std::string CAM_func;
  ui::Node* CAMR_T_adr = nullptr;
  std::string CAMR_func;

  // The main screens; each adds itself when it is constructed.
  Screens screens;

  // Service areas, constructed in this order; each registers its operations.
  Overlays overlays;
  Layout layout;
  Menu menu;
  Link link;
  Caches caches;
  Images images;
  Config config;
  TiltFeed tilt;

 private:
  std::vector<std::pair<std::string, std::function<std::string()>>> describedFields_;
};

}  // namespace kelo
