// Dashboard: cache-or-fetch of the tile list, the tile grid, taps on tiles, the drag rule.
#include "dashboard/dashboard.h"

#include <cmath>

#include "dashboard/dash_box.h"
#include "dashboard/dash_box_main.h"
#include "dashboard/qr_sheet.h"
#include "platform/display/tweener.h"
#include "server/caches.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/chrome_art.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/text_art.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 10;

// A tile code as a number; 0 (no tile) for text that is not one.
int codeOf(const std::string& text) {
  try {
    size_t used = 0;
    const int code = std::stoi(text, &used);
    // std::stoi stops at the first character that isn't a digit, so "12ab" would pass as 12;
    // `used` shows that not all the text was read. Empty text and overflow throw and end up as 0
    // too.
    return used == text.size() ? code : 0;
  } catch (...) {
    return 0;
  }
}

// The two ranges don't meet, and 0 is in neither, so DASHcreate skips an entry whose code can't be
// read.
bool isWide(int code) { return code >= 1001 && code <= 9999; }
bool isSmall(int code) { return code >= 1 && code <= 99; }

// Without a separator find() gives npos, and substr then returns the whole field.
std::string cutAtSub(const std::string& field) { return field.substr(0, field.find(wire::kSub)); }

std::string fieldOf(const std::vector<std::string>& fields, size_t i) { return i < fields.size() ? fields[i] : ""; }

}  // namespace

Dashboard::Dashboard(AppShell& appShell)
    : dash(appShell.placePanel("dash", kPanelDepth)), holder(dash.make<TileHolder>()), app(appShell) {
  app.screens.add(*this);
  app.overlays.addPopContent(QrSheet::kPopId, std::make_unique<QrSheet>(app, app.overlays));
  DragParams p;
  p.object = &holder;
  p.wholePanel = false;
  p.restY = [] { return 0.f; };
  p.contentHeight = [this] { return dash.stageBounds().h; };
  p.refreshes = true;
  p.hideSpinnerOnRelease = true;
  // dashreload tells DASHRUN, which runs once the reply is in, that the panel is already on screen
  // and must not slide in from below again.
  p.refresh = [this] {
    dashreload = 1;
    dashonline();
  };
  p.active = [this] { return app.nowM == 1 && app.tmpnowM != -1; };
  // A press beside the tiles forgets the tile chosen before, so DASHselist can't act on an old
  // one.
  p.onPress = [this] {
    if (!drag_->pressedElement()) {
      dashse = -1;
      dashobj = nullptr;
    }
  };
  p.onSettle = [this](float, int, ui::Ease) {
    ui::Props to;
    to.y = drag_->restLine();
    app.tween.to(dash, 60, to, ui::Ease::QuintOut);
    // The tile's highlight goes out when the panel settles, also when the press ended as a drag
    // and not as a tap.
    if (dashobj) dashobj->alpha = 0;
  };
  // The callbacks above use drag_, which is set only by this assignment; they may run only after
  // it.
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  dash.visible = false;
  // The layout re-lays the tiles on every resize while the dashboard is current; before
  // the first screen was opened there is nothing to lay.
  app.layout.relayDashTiles = [this] {
    if (app.tmpnowM != -1) DASHcreate();
  };

  app.ops.add("DASHINI", [this] { DASHINI(); });
  app.ops.add("DASHFILE", [this] { DASHFILE(); });
  app.ops.add("dashonline", [this] { dashonline(); });
  app.ops.add("DASHRUN", [this] { DASHRUN(); });
  app.ops.add("DASHcreate", [this] { DASHcreate(); });
  app.ops.add("DASHselist", [this] { DASHselist(); });
  app.ops.add("DASHout", [this] { DASHout(); });
  app.ops.add("DASHresize", [this] { DASHresize(); });
}

ui::Node& Dashboard::panel() const { return app.node("dash"); }

Dashboard::~Dashboard() = default;

// Returns the first wide tile in the holder, or null if the list has none.
dashboxmain* Dashboard::mainTile() const {
  for (const auto& c : holder.children()) {
    if (auto* t = dynamic_cast<dashboxmain*>(c.get())) return t;
  }
  return nullptr;
}

void Dashboard::DASHINI() {
  app.menu.SETM();
  DASHFILE();
}

void Dashboard::DASHFILE() {
  FileStep step;
  step.cache = "dash";
  step.name = "DASHFILE";
  step.honoursBypass = true;
  step.sections = 2;
  step.request = [this] { dashonline(); };
  // Section 0 holds the tile codes and section 1 their texts. dashcomplete saves them in this same
  // order, so the two must change together.
  step.draw = [this](const std::vector<std::string>& sections) {
    dashconfig = wire::split(sections[0], wire::kRecord);
    dashvar = wire::split(sections[1], wire::kRecord);
    DASHRUN();
  };
  app.caches.fileStep(step);
}

void Dashboard::dashonline() {
  app.link.load("DASHFILE", 1, {}, [this](const wire::Form& reply) { dashcomplete(reply); });
}

void Dashboard::dashcomplete(const wire::Form& reply) {
  dashvar = wire::split(reply["dashvar"], wire::kRecord);
  dashconfig = wire::split(reply["dash"], wire::kRecord);
  // The raw reply is stored, not the split lists, so a later start from the cache goes through the
  // same splitting.
  app.caches.saveSections("dash", {reply["dash"], reply["dashvar"]});
  DASHRUN();
}

// On a first show the panel is put just below the screen with its scroll reset, and DASHcreate
// slides it up. On a refresh it settles from where it is. The flag is cleared here, so it covers
// one reply only.
void Dashboard::DASHRUN() {
  dashall = static_cast<int>(dashconfig.size());
  if (dashreload == 0) {
    dash.y = app.H;
    drag_->setOffset(0);
  } else {
    DASHresize();
  }
  dashreload = 0;
  DASHcreate();
}

// Moves a small tile down when the entry just before it is wide. For the codes 1001, 1, 2 the step
// is added at tile 1; tile 2 follows a small one and keeps that y, and the grid below spreads the
// two sideways.
float Dashboard::dashadder(int index, float y) const {
  if (index > 0 && isWide(codeOf(dashconfig[static_cast<size_t>(index) - 1]))) return y + kWideTileStep;
  return y;
}

void Dashboard::DASHcreate() {
  // The taps hold plain pointers to the tiles' highlight layers, so they are dropped before the
  // tiles are destroyed. dashobj is such a pointer too, and is cleared for the same reason.
  drag_->clearTaps();
  holder.removeChildren();
  dashse = -1;
  dashobj = nullptr;

  float y = 0;
  std::vector<dashbox*> small;
  for (size_t i = 0; i < dashconfig.size(); ++i) {
    const int code = codeOf(dashconfig[i]);
    const std::vector<std::string> fields = wire::split(fieldOf(dashvar, i), wire::kField);
    ui::Node* light = nullptr;
    if (isWide(code)) {
      dashboxmain& tile =
          holder.make<dashboxmain>(app, CardServices{app, app.platform, app.stage, app.tween, app.layout, app.images},
                                   app.overlays, app.ops, holder);
      tile.code = code;
      // The carousel's centre line lies kCentre inside the tile, so this puts it on x = 0, the
      // axis of the small tiles' grid.
      tile.x = -dashboxmain::kCentre;
      tile.y = y;
      drag_->attach(tile.darea);
      if (code == 1001) drag_->attach(tile.addinfo);
      tile.showArtwork(code - 1000);
      art::setText(tile.txt1, cutAtSub(fieldOf(fields, 1)));
      art::setText(tile.txt2, cutAtSub(fieldOf(fields, 2)));
      art::setText(tile.txt3, cutAtSub(fieldOf(fields, 3)));
      // The card list is found by code, not by position: 1001 reads record 0 of dashvar wherever
      // the tile stands in the list, while the texts above come from record i.
      const size_t record = static_cast<size_t>(code - 1001);
      const std::string list = fieldOf(wire::split(fieldOf(dashvar, record), wire::kField), 4);
      // No card yet: the title says so, and the blank card under its hint is the one action.
      if (list.empty()) {
        art::setText(tile.txt1, app.LANG == 1 ? "ยังไม่มีบัตรที่เชื่อมต่อ" : "No linked card yet");
        art::setText(tile.txt3, "");
      }
      // Comes after the texts on purpose: for code 1001 INI replaces txt2 with the current card's
      // caption, or empties it if there is no card. Other wide codes return from INI at once and
      // keep the text set above.
      tile.INI(code - 1000, list);
      light = &tile.l;
    } else if (isSmall(code)) {
      y = dashadder(static_cast<int>(i), y);
      dashbox& tile = holder.make<dashbox>(app, app.layout);
      tile.y = y;
      drag_->attach(tile.darea);
      tile.showArtwork(code);
      art::setText(tile.txt, fieldOf(fields, 0));
      small.push_back(&tile);
      light = &tile.l;
    } else {
      // An unknown code has no tile and no highlight layer, so it must not reach the lines below,
      // which use `light`.
      continue;
    }
    light->alpha = 0;
    // The first callback records the tile and lights it; the second opens it through DASHselist,
    // which reads what the first one stored.
    drag_->addTap(*light, {[this, code, light] {
                             dashse = code;
                             dashobj = light;
                             light->alpha = 0.1f;
                           },
                           [this] { DASHselist(); }});
  }

  // The grid: n tiles a line, each line 643 lower; x is a tile's centre. The width is counted
  // in design units, and a line is never wider than the wide tile (three tiles).
  dashw = 326;
  dashgap = 20;
  const float designWidth = app.W / (app.MUL > 0 ? app.MUL : 1);
  // A design width of 720 gives 720 / 346 = 2.08, so two tiles a line; 1100 gives three.
  int n = std::min(kTilesALine, static_cast<int>(std::floor(designWidth / (dashw + dashgap))));
  if (n <= 1) {
    // Narrow screens: two tiles that touch (also below one tile pitch, where none fits).
    n = 2;
    dashgap = 0;
  }
  dashperline = n;
  const float p = dashw + dashgap;
  // Takes the small tiles in groups of n; the last line may be shorter and is centred by its own
  // count.
  for (size_t start = 0, line = 0; start < small.size(); start += static_cast<size_t>(n), ++line) {
    const int count = static_cast<int>(std::min(small.size() - start, static_cast<size_t>(n)));
    const int m = (count + 1) / 2;
    for (int i = 1; i <= count; ++i) {
      dashbox& tile = *small[start + static_cast<size_t>(i) - 1];
      tile.y += kLinePitch * static_cast<float>(line);
      const bool right = 2 * i > count;
      if (count % 2 == 1) {
        // Three tiles with p = 346: m is 2, so x is -346, 0 and 346.
        tile.x = right ? p * static_cast<float>(i - m) : -p * static_cast<float>(m - i);
      } else {
        const int half = count / 2;
        // Two touching tiles with p = 326: half is 1, so x is 163 - 326 = -163 and 163, and they
        // meet on the axis.
        tile.x =
            right ? dashw / 2 + p * static_cast<float>(i - half - 1) : dashw / 2 - p * static_cast<float>(half + 1 - i);
      }
    }
  }

  // A rebuild while another screen is current lays the tiles but leaves the panel where it is.
  if (app.nowM == 1 && app.tmpnowM != -1) {
    dash.visible = true;
    // Stops a slide-out still under way, which would work against the slide-in below.
    app.tween.kill(dash);
    ui::Props to;
    to.y = (static_cast<float>(app.TOPGAP) + app.mainmenu.y) * app.MUL;
    app.tween.to(dash, 60, to, ui::Ease::QuintOut);
  }
  app.overlays.BGDOWN(drag_->pressHandler());
}

// Opens the screen of the tile last pressed; -1 means that no tile was.
void Dashboard::DASHselist() {
  const int code = dashse;
  if (code < 0) return;
  if (dashobj) dashobj->alpha = 0;
  // The last two digits plus one: 1001 and 1 both give screen 2, and 5 gives 6.
  const int screen = code % 100 + 1;
  if (screen == 3 || screen == 6 || screen == 8) {
    // Not open yet: the alert only; the dashboard stays the current screen.
    app.overlays.DIALOG_SOON();
    return;
  }
  app.nowM = screen;
  if (code == 1001) {
    // Hands over the carousel's current slot, so it must be read while the tile still exists and
    // before callmenu runs.
    if (dashboxmain* tile = mainTile()) app.PARA = std::to_string(tile->nowon);
  } else if (code == 2) {
    app.PARA = "0";
  }
  app.menu.callmenu();
}

void Dashboard::DASHout() {
  app.tween.kill(dash);
  ui::Props to;
  // The scroll offset is taken off the target, and the panel is hidden only once the slide has
  // ended.
  to.y = app.H - drag_->offset();
  app.tween.to(dash, 60, to, ui::Ease::QuintOut, 0, [this] { dash.visible = false; });
}

void Dashboard::DASHdown(ui::PointerEvent& event) { drag_->press(event); }

void Dashboard::DASHresize() { drag_->settle(); }

}  // namespace kelo
