// AppState: the app-wide state as plain fields with the system's own names, shared by the
// shell, the server services and every area.
#pragma once

#include <string>
#include <vector>

namespace ui {
class Node;
}

namespace kelo {

struct AppState {
  // Resets the user-state fields.
  void CLEARINI();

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
  // The next screen load skips its cache (set by the menu's return, read by the cache rule).
  int LoadBYPASS = 0;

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
  int capturedTurn = 0;  // clockwise degrees that stand the collected file's picture upright
  ui::Node* CAM_T_adr = nullptr;
  std::string CAM_func;
  ui::Node* CAMR_T_adr = nullptr;
  std::string CAMR_func;
};

}  // namespace kelo
