// AppShell: the root's visual objects, the user-state reset and the state for dumps.
#include "shell/app_shell.h"

#include <cassert>

namespace kelo {
namespace {

// The root's visual objects, bottom to top.
const char* const kRootObjects[] = {
    "bg",   "dash", "card", "time", "habit", "classroom", "profile", "setting", "bar",
    "m1",   "m2",   "m3",   "m4",   "m5",    "m6",        "m7",      "m8",      "m9",
    "m10",  "covermain", "mainmenu", "pf", "qr", "firstscreen", "reload", "nonet", "coverall",
    "account", "pop"};

ui::Node& placeRootObjects(ui::Stage& stage) {
  for (const char* name : kRootObjects) stage.root().addNode(name);
  return stage.root();
}

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string jsonNumber(double v) {
  std::string s = std::to_string(v);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

std::string jsonList(const std::vector<std::string>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + jsonText(list[i]);
  return out + "]";
}

}  // namespace

AppShell::AppShell(platform::Platform& platformPorts, ui::Stage& displayStage, BuildSettings buildSettings)
    : platform(platformPorts),
      stage(displayStage),
      tween(displayStage.tweener()),
      build(std::move(buildSettings)),
      bg((placeRootObjects(displayStage), node("bg"))),
      mainmenu(node("mainmenu")),
      bar(node("bar")),
      pf(node("pf")),
      qr(node("qr")),
      firstscreen(node("firstscreen")),
      account(node("account")),
      pop(node("pop")),
      coverall(node("coverall")),
      covermain(node("covermain")),
      nonet(node("nonet")),
      reload(node("reload")),
      overlays(*this),
      layout(*this),
      menu(*this),
      link(*this),
      caches(*this),
      images(*this),
      config(*this),
      welcome(*this),
      login(*this),
      social(*this),
      biometric(*this),
      push(*this),
      profile(*this),
      settings(*this),
      dashboard(*this),
      cards(*this),
      attendance(*this),
      habits(*this),
      classroom(*this),
      camera(*this),
      scanner(*this),
      permissions(*this) {
  ops.add("CLEARINI", [this] { CLEARINI(); });
}

AppShell::~AppShell() = default;

ui::Node& AppShell::node(std::string_view name) const {
  ui::Node* n = stage.root().child(name);
  assert(n && "root object missing");
  return *n;
}

ui::Node& AppShell::menuButton(int k) const { return node("m" + std::to_string(k)); }

void AppShell::start() {}

void AppShell::CLEARINI() {
  nowM = 1;
  PARA.clear();
  MList.clear();
  THEME = 1;
  INI = 0;
  FBID.clear();
  Uname.clear();
  Ulname.clear();
  Uemail.clear();
  TOKEN.clear();
  USERN.clear();
  PWD.clear();
  FACEIDON = 1;
  LINEUID.clear();
  LINEDISPLAY.clear();
  LINEMSG.clear();
  SOCIALIMG.clear();
  DISPLAYNAME.clear();
  DISPLAYMSG.clear();
  MD5PWD.clear();
  pfing = 0;
  pfer = 0;
  tmpnowM = -1;
  firstrun = 1;
}

std::vector<std::pair<std::string, std::string>> AppShell::describeState() const {
  return {
      {"nowM", jsonNumber(nowM)},
      {"tmpnowM", jsonNumber(tmpnowM)},
      {"MList", jsonList(MList)},
      {"PARA", jsonText(PARA)},
      {"INI", jsonNumber(INI)},
      {"OFFLINE", jsonNumber(OFFLINE)},
      {"LANG", jsonNumber(LANG)},
      {"YEARTHAI", jsonNumber(YEARTHAI)},
      {"MUL", jsonNumber(MUL)},
      {"DPI", jsonNumber(DPI)},
      {"CLICKLIMIT", jsonNumber(CLICKLIMIT)},
      {"W", jsonNumber(W)},
      {"H", jsonNumber(H)},
      {"TOPH", jsonNumber(TOPH)},
      {"GAPTOP", jsonNumber(GAPTOP)},
      {"UID", jsonText(UID)},
      {"Dbrand", jsonText(Dbrand)},
      {"welcomeshow", jsonNumber(welcomeshow)},
      {"firstrun", jsonNumber(firstrun)},
      {"USERN", jsonText(USERN)},
      {"DISPLAYNAME", jsonText(DISPLAYNAME)},
      {"FBID", jsonText(FBID)},
      {"LINEUID", jsonText(LINEUID)},
      {"pfing", jsonNumber(pfing)},
      {"pfer", jsonNumber(pfer)},
      {"PFon", jsonNumber(menu.PFon)},
      {"LoadBYPASS", jsonNumber(caches.LoadBYPASS)},
      {"RunLatest", jsonText(link.RunLatest)},
      {"PERMISSION", jsonNumber(permissions.PERMISSION)},
  };
}

}  // namespace kelo
