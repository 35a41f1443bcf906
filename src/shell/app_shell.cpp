// AppShell: the building of the services, the root's visual objects, start-up and the state
// for dumps. The root is the one file of the shell that names the server's services.
#include "shell/app_shell.h"

#include <algorithm>
#include <cassert>

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "server/caches.h"
#include "server/config.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/tilt_parallax.h"
#include "wire/json_text.h"

namespace kelo {
namespace {

// The root's visual objects, bottom to top; the screens place their panels above the
// background (placePanel).
const char* const kRootObjects[] = {"bg",          "bar",    "m1",    "m2",       "m3",        "m4",       "m5", "m6",
                                    "m7",          "m8",     "m9",    "m10",      "covermain", "mainmenu", "pf", "qr",
                                    "firstscreen", "reload", "nonet", "coverall", "account",   "pop"};

// Adds one node per name in array order, so each later name lies over the earlier ones. It must
// run once and before the first node() lookup.
ui::Node& placeRootObjects(ui::Stage& stage) {
  for (const char* name : kRootObjects) stage.root().addNode(name);
  return stage.root();
}

// Operations of areas that are not built yet: named no-ops until their owners register them.
const char* const kPendingOperations[] = {"PROFILELOAD", "habitqrcomplete"};

// Builds a service into its slot and names it.
template <typename T, typename... Args>
T& own(std::unique_ptr<T>& slot, Args&&... args) {
  // Works inside the initialiser list because the unique_ptr slots are declared before the service
  // references: the slot already exists when it is filled, and the reference stays valid while the
  // slot keeps its object.
  slot = std::make_unique<T>(std::forward<Args>(args)...);
  return *slot;
}

}  // namespace

// Members initialise in header order, not in the order written here. bg is the first node
// reference, so its comma expression places all root objects before node() looks any of them up.
// Each service gets a shell that is still being built and may use only what is declared above it.
// describedFields_ and panels_ come after the services, so no service constructor may call
// describeField or placePanel.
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
      screens(own(screens_)),
      overlays(own(overlays_, *this)),
      layout(own(layout_, *this)),
      menu(own(menu_, *this)),
      link(own(link_, *this, platform, tween, ops, overlays, nonet)),
      caches(own(caches_, *this, platform, ops, link)),
      images(own(images_, *this, platform, stage, ops)),
      config(own(config_, *this, platform, tween, ops, overlays, layout, menu, link, caches, images, firstscreen)),
      tilt(own(tilt_, *this, ops)) {
  stage.fieldOfView = 15;
  stage.projectionCenter = {540, 960};
  ops.add("CLEARINI", [this] { CLEARINI(); });
}

void AppShell::registerPendingOperations() {
  for (const char* name : kPendingOperations) {
    // An operation that an area has registered stays as it is; only a missing name gets the empty
    // function. Run earlier, this could take a name before its owner does.
    if (!ops.has(name)) ops.add(name, [] {});
  }
}

// The function is kept and run again at each describeState(), so whatever it captures must live as
// long as the dumps are taken. Its result goes in unquoted and must already be JSON text.
void AppShell::describeField(std::string name, std::function<std::string()> value) {
  describedFields_.emplace_back(std::move(name), std::move(value));
}

// Defined here, where the service headers are included, because unique_ptr needs the complete
// types to delete them and the header only declares them.
AppShell::~AppShell() = default;

ui::Node& AppShell::node(std::string_view name) const {
  ui::Node* n = stage.root().child(name);
  assert(n && "root object missing");
  return *n;
}

// k = 3 gives "m3". Only m1 to m10 are placed, so any other k fails the assertion in node().
ui::Node& AppShell::menuButton(int k) const { return node("m" + std::to_string(k)); }

// The panel is added, then everything that belongs over it is raised again. With panels at depths
// 1 and 3, placing depth 2 raises the depth 3 panel and then the chrome, which leaves bg, 1, 2, 3,
// chrome.
ui::Node& AppShell::placePanel(std::unique_ptr<ui::Node> panel, int depth) {
  ui::Node& root = stage.root();
  ui::Node& placed = root.add(std::move(panel));
  // upper_bound keeps panels_ sorted and puts an equal depth after the existing ones, so of two
  // panels at the same depth the later one is drawn on top.
  const auto deeper = std::upper_bound(panels_.begin(), panels_.end(), depth,
                                       [](int d, const std::pair<int, ui::Node*>& p) { return d < p.first; });
  panels_.insert(deeper, {depth, &placed});
  // What belongs over it goes back on top, in its order: the deeper panels and the chrome.
  std::vector<ui::Node*> over;
  // The nodes are collected first because moveToTop reorders the children this loop is walking.
  for (const auto& child : root.children()) {
    const auto p = std::find_if(panels_.begin(), panels_.end(), [&](const auto& e) { return e.second == child.get(); });
    // A child that is neither bg nor a listed panel counts as chrome and goes back on top.
    const bool under = child.get() == &bg || child.get() == &placed || (p != panels_.end() && p->first <= depth);
    if (!under) over.push_back(child.get());
  }
  for (ui::Node* n : over) root.moveToTop(*n);
  return placed;
}

ui::Node& AppShell::placePanel(std::string name, int depth) {
  return placePanel(std::make_unique<ui::Node>(std::move(name)), depth);
}

// Everything after the first "=" must match: "th_TH@calendar=buddhist" is true, "th_TH" has no "="
// and is false.
bool AppShell::buddhistCalendar(const std::string& localeId) {
  const size_t eq = localeId.find('=');
  return eq != std::string::npos && localeId.substr(eq + 1) == "buddhist";
}

void AppShell::start() {
  // The platform is up and the number format is wire::nf; the stage is unscaled, top-left.
  stage.onResize = [this] { layout.ResizeHandler(); };
  platform.device.keepAwake(true);

  SANDBOX = 0;
  LANG = 0;
  VER = "1.0.0";
  SCAN.clear();
  OFFLINE = 1;
  NETOUT = 5;
  CACHETIME = 60;
  INI = 0;
  FACEIDON = 1;
  YEARTHAI = 0;
  const platform::DeviceFacts facts = platform.device.facts();
  if (buddhistCalendar(facts.localeId)) YEARTHAI = 1;

  PREFIX = "KELO";
  SERVERPATH = build.serverUrl;
  // The empty test comes first because back() on an empty string is undefined.
  if (SERVERPATH.empty() || SERVERPATH.back() != '/') SERVERPATH += '/';
  // Any non-zero setting becomes 1, as the tests below compare SANDBOX with exactly 1.
  SANDBOX = build.sandbox != 0 ? 1 : 0;

  platform.device.setStatusBar(true, true);

  PARA.clear();
  MList.clear();
  MUL = 1;
  THEME = 1;
  nowM = 1;
  tmpMouseX = -1;
  tmpMouseY = -1;
  TOPGAP = 420;

  // Density correction: one panel reports 463 for 401, and small screens get 1/1.8.
  const double reported = platform.device.dpi();
  DPI = reported;
  if (DPI == 463) DPI = 401;
  // The shorter side is taken, so the result is the same whichever way the device is held.
  realw = std::min(platform.device.screenWidth(), platform.device.screenHeight());
  if (realw < 1000) DPI = DPI / 1.8;

  UID = SANDBOX == 1 ? build.sandboxDeviceId : facts.uid;

  Dname = facts.name;
  Dbrand = facts.brand;
  Dmanu = facts.manufacturer;
  Dtype = facts.type;
  Dmodel = facts.model;
  Dsku = facts.sku;
  Phone = facts.phone;
  Dcountry = facts.country;
  Dlang = facts.language;
  if (Dlang == "th") LANG = 1;

  pfing = 0;
  pfer = 0;
  CLEARINI();

  W = stage.width();
  H = stage.height();
  // Corrected over reported density: 463 on a 1440 wide screen gives 401 / 463, about 0.87, and a
  // CLICKLIMIT of about 17.3. At 326 on a 750 wide screen it is 1 / 1.8, about 0.56. A reported
  // density of zero gives 1 instead of a division by zero.
  MUL = reported > 0 ? static_cast<float>(DPI / reported) : 1.0f;
  CLICKLIMIT = 20 * MUL;
  layout.resize();

  // The chrome waits out of sight until the main screens are entered.
  mainmenu.y = -500 * MUL;
  bar.y = H + 500 * MUL;
  pf.x = W + 100;
  qr.x = W + 100;
  if (ui::Node* topLogo = mainmenu.find("logo")) {
    topLogo->x = -W;
    topLogo->y = (186 + 440) * MUL;
  }

  tmpnowM = -1;
  // A device started on its side reports no change, yet the tilt axes must be swapped.
  ORI = static_cast<int>(platform.device.orientation());
  // The callback captures this, so the shell must outlive the platform's use of it.
  platform.device.onOrientationChange(
      [this](platform::Orientation o) { layout.orientationChanging(static_cast<int>(o)); });

  // UID and LANG are settled by now; Link stamps both on every App_Core.php request.
  link.prepareCore();

  link.RunLatest.clear();
  // Index 0 is January, so month 12 is at index 11. MONTHTH keeps the same order, and one index
  // serves both.
  MONTH = {"January", "February", "March",     "April",   "May",      "June",
           "July",    "August",   "September", "October", "November", "December"};
  MONTHTH = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",  "เมษายน", "พฤษภาคม",  "มิถุนายน",
             "กรกฎาคม", "สิงหาคม",  "กันยายน", "ตุลาคม",  "พฤศจิกายน", "ธันวาคม"};
  menu.backfunc = 0;
  menu.backfuncpara.clear();
  overlays.VibrateON = 1;
  overlays.DIALOG_FUNC.clear();
  overlays.DIALOG_DTON = 0;
  NOTITYPE = 0;
  NOTITOKEN.clear();

  FACEIDAfter = -1;
  platform.facebook.init(build.facebookAppId);

  account.visible = false;
  accounton = 0;
  overlays.popon = 0;
  pop.visible = false;
  overlays.popcalmode = -1;
  coverall.visible = false;
  coverall.alpha = 0;

  // Must stay after CLEARINI(), which sets firstrun to 1.
  firstrun = 0;
  welcomeshow = 0;

  // Apple devices and sandbox builds fetch the configuration now; others once permitted.
  if (Dbrand == "Apple" || SANDBOX == 1) config.checkconfig();

  menu.PFon = 0;
  if (ui::Node* dropDown = mainmenu.find("menuitem")) dropDown->visible = false;

  link.prepareUpload();

  menu.mmbtn = -1;
  covermain.visible = false;

  nonet.visible = false;
  LoadBYPASS = 0;
  overlays.ReloadTmpAmount = -1;

  if (platform.rotation.available()) {
    // An operation takes a single text, so both angles are joined: 0.5 and -0.25 arrive as
    // "0.500000|-0.250000".
    platform.rotation.start(
        [this](double pitch, double roll) { call("gylo", std::to_string(pitch) + "|" + std::to_string(roll)); });
  }

  // Screens start hidden; each shows when it is opened.
  for (Screen* screen : screens.all()) screen->panel().visible = false;

  // The name is looked up at each press, so the operation may be registered after start().
  qr.onPress = [this](ui::PointerEvent&) { call("callqrz"); };
}

// Values are JSON text already, so a new string field needs jsonString. PWD, MD5PWD and TOKEN are
// not in this list.
std::vector<std::pair<std::string, std::string>> AppShell::describeState() const {
  std::vector<std::pair<std::string, std::string>> state = {
      {"nowM", wire::jsonNumber(nowM)},
      {"tmpnowM", wire::jsonNumber(tmpnowM)},
      {"MList", wire::jsonList(MList)},
      {"PARA", wire::jsonString(PARA)},
      {"INI", wire::jsonNumber(INI)},
      {"OFFLINE", wire::jsonNumber(OFFLINE)},
      {"LANG", wire::jsonNumber(LANG)},
      {"YEARTHAI", wire::jsonNumber(YEARTHAI)},
      {"MUL", wire::jsonNumber(MUL)},
      {"DPI", wire::jsonNumber(DPI)},
      {"pointPx", wire::jsonNumber(layout.pointPx())},
      {"CLICKLIMIT", wire::jsonNumber(CLICKLIMIT)},
      {"W", wire::jsonNumber(W)},
      {"H", wire::jsonNumber(H)},
      {"TOPH", wire::jsonNumber(TOPH)},
      {"GAPTOP", wire::jsonNumber(GAPTOP)},
      {"UID", wire::jsonString(UID)},
      {"Dbrand", wire::jsonString(Dbrand)},
      {"welcomeshow", wire::jsonNumber(welcomeshow)},
      {"firstrun", wire::jsonNumber(firstrun)},
      {"USERN", wire::jsonString(USERN)},
      {"DISPLAYNAME", wire::jsonString(DISPLAYNAME)},
      {"FBID", wire::jsonString(FBID)},
      {"LINEUID", wire::jsonString(LINEUID)},
      {"pfing", wire::jsonNumber(pfing)},
      {"pfer", wire::jsonNumber(pfer)},
      {"PFon", wire::jsonNumber(menu.PFon)},
      {"LoadBYPASS", wire::jsonNumber(LoadBYPASS)},
      {"RunLatest", wire::jsonString(link.RunLatest)},
      {"SANDBOX", wire::jsonNumber(SANDBOX)},
      {"SERVERPATH", wire::jsonString(SERVERPATH)},
      {"realw", wire::jsonNumber(realw)},
      {"ORI", wire::jsonNumber(ORI)},
      {"Dlang", wire::jsonString(Dlang)},
      {"DISPLAYMSG", wire::jsonString(DISPLAYMSG)},
      {"Uemail", wire::jsonString(Uemail)},
      {"NOTITYPE", wire::jsonNumber(NOTITYPE)},
      {"nonet", wire::jsonNumber(link.bannerShown() ? 1 : 0)},
      {"firstscreen", wire::jsonNumber(firstscreen.visible ? 1 : 0)},
  };
  // Area fields follow in the order they were registered, read at this moment; a repeated name is
  // not merged.
  for (const auto& [name, value] : describedFields_) state.emplace_back(name, value());
  state.emplace_back("scrolls", DragScroll::describeAll(*this));
  return state;
}

}  // namespace kelo
