// Attendance: cache-or-fetch of mode 4, the build of the screen and its selector list, the
// screen's drag and pull-to-refresh.
#include "attendance/attendance.h"

#include <cmath>

#include "attendance/attendance_graph.h"
#include "attendance/attendance_reply.h"
#include "attendance/attendance_view.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/chrome_art.h"
#include "shell/drag_scroll.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screen_panel.h"
#include "shell/screens.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/number_format.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 30;

// The time the selector list takes to slide open or shut in toggleList().
constexpr int kListFrames = 30;
constexpr float kShadowHeight = 24;  // the closing item under the last row

}  // namespace

// The drag gets closures instead of values, so height, screen and view are looked up at the moment
// of use. No view exists before the first TIMEcreate(), hence the null checks, and the panel stays
// hidden until then.
Attendance::Attendance(AppShell& appShell) : app(appShell), time(appShell.placePanel("time", kPanelDepth)) {
  app.screens.add(*this);
  DragParams p;
  p.object = &time;
  p.wholePanel = true;
  p.contentHeight = [this] { return view_ ? view_->contentHeight() * app.MUL : 0.f; };
  p.refreshes = true;
  p.refresh = [this] {
    // Set before the request, since TIMERUN() reads it when the reply comes: 1 leaves the panel in
    // place, 0 moves it down for a new entry.
    timereload = 1;
    timeonline();
  };
  p.active = [this] { return app.nowM == 4; };
  p.onPress = [this] { timeseobj = drag_->pressedElement(); };
  p.onRelease = [this] {
    if (view_) view_->CloseAllLight();
  };
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  time.visible = false;

  app.ops.add("TIMEINI", [this] { TIMEINI(); });
  app.ops.add("TIMEFILE", [this] { TIMEFILE(); });
  app.ops.add("timeonline", [this] { timeonline(); });
  app.ops.add("TIMERUN", [this] { TIMERUN(); });
  app.ops.add("TIMEcreate", [this] { TIMEcreate(); });
  app.ops.add("TIMEout", [this] { TIMEout(); });
  app.ops.add("TIMEresize", [this] { TIMEresize(); });
  app.ops.add("TIMEListSelectUp", [this] { TIMEListSelectUp(); });
  app.describeField("nowsetime", [this] { return std::to_string(nowsetime); });
  app.describeField("timeon", [this] { return std::to_string(timeon); });
  app.describeField("timereload", [this] { return std::to_string(timereload); });
}

// A pressed row may still be waiting for its release, and that listener captures this, so it must
// not outlive the object.
Attendance::~Attendance() { app.stage.removeReleaseListener(&timelistobj); }

ui::Node& Attendance::panel() const { return time; }

void Attendance::TIMEINI() {
  app.menu.SETM();
  timeon = -1;
  TIMEFILE();
}

void Attendance::TIMEFILE() {
  if (view_) view_->late.setFace(app.LANG + 1);
  FileStep step;
  step.cache = "time";
  step.name = "TIMEFILE";
  step.honoursBypass = true;
  step.sections = 2;
  step.request = [this] { timeonline(); };
  // The sections come back in the order in which timecomplete() saves them, the list text first
  // and timevar second; a change to one side needs the same change on the other.
  step.draw = [this](const std::vector<std::string>& sections) {
    attendance::ListAndGraphs parts = attendance::splitTimelist(sections[0]);
    timelist = std::move(parts.list);
    timegraph = std::move(parts.graphs);
    timevar = sections[1];
    TIMERUN();
  };
  app.caches.fileStep(step);
}

// Serves as the request of the cache step and, called directly, as the pull-to-refresh, which asks
// the server without going through the cache step.
void Attendance::timeonline() {
  app.link.load("TIMEFILE", 4, {}, [this](const wire::Form& reply) { timecomplete(reply); });
}

void Attendance::timecomplete(const wire::Form& reply) {
  attendance::ListAndGraphs parts = attendance::splitTimelist(reply["timelist"]);
  timelist = std::move(parts.list);
  timegraph = std::move(parts.graphs);
  timevar = reply["timevar"];
  // The list is saved as received, not in its split form, so that TIMEFILE() can pass it through
  // the same splitTimelist().
  app.caches.saveSections("time", {reply["timelist"], reply["timevar"]});
  TIMERUN();
}

void Attendance::TIMERUN() {
  // A new entry starts with the panel more than a screen height down, from where TIMEcreate()
  // slides it in; its old tween is killed so that it cannot move the panel back. A refresh only
  // lets the drag settle.
  if (timereload == 0) {
    app.tween.kill(time);
    time.y = app.TOPH + app.GAPTOP + app.H;
  } else {
    TIMEresize();
  }
  // Good for one run only: without a further pull, the next run counts as a new entry.
  timereload = 0;
  // The list's two header elements: the entry to select first and the update text.
  if (timelist.size() < 2) timelist.resize(2);
  // The padding above gives a short or empty reply two empty texts, so these reads and the erase
  // stay in range. Afterwards timelist holds entries only: five elements leave three rows.
  firstIndex_ = timelist[0];
  updateText_ = timelist[1];
  timelist.erase(timelist.begin(), timelist.begin() + 2);
  TIMEcreate();
}

void Attendance::ensureView() {
  const attendance_art::Sizes sizes = attendance_art::sizesFor(app.layout);
  // A view is built for one set of sizes and reused while they stay the same; a change of layout
  // replaces it.
  if (view_ && built_ == sizes) return;
  // The taps capture references into the old view, so they go before it is removed.
  drag_->clearTaps();
  if (view_) time.remove(*view_);
  view_ = &time.make<AttendanceView>(app, app.stage, app.tween, app.overlays, app.images, *this, sizes);
  built_ = sizes;
  view_->graph.onSettle = [this] { view_->CloseAllLight(); };
}

void Attendance::TIMEcreate() {
  ensureView();
  AttendanceView& v = *view_;
  const int n = static_cast<int>(timelist.size());
  // The server's index counts only while nothing has been selected yet; otherwise the earlier
  // choice stays, and an index in PARA beats both. With three entries and an earlier choice of 1,
  // PARA "2" selects 2 and PARA "7" falls back to 0.
  if (nowsetime == -1) nowsetime = attendance::wholeNumber(firstIndex_);
  if (!app.PARA.empty()) nowsetime = attendance::wholeNumber(app.PARA);
  // Used once: left in place, it would override the user's own choice at the next refresh.
  app.PARA = "";
  // An index from the server or another screen that names no entry selects the first.
  if (nowsetime < 0 || nowsetime >= n) nowsetime = 0;
  v.fit(v.updatetxt, updateText_, v.sizes.small);

  // The selector list: a row per entry and the closing item.
  ui::Node& list = v.timelistplace;
  app.tween.kill(list);
  list.removeChildren();
  // It may point to one of the rows just removed. Cleared, a release that comes later finds null
  // and selects nothing.
  timelistobj = nullptr;
  const float pitch = v.sizes.rowPitch();
  for (int i = 0; i < n; ++i) {
    // Field 0 is the name, 1 the card id, 2 the number shown through nf() and 3 the card type for
    // the photo.
    const std::vector<std::string> f = attendance::entryFields(timelist[static_cast<size_t>(i)]);
    kelo::timelist& row = list.make<kelo::timelist>(v.sizes);
    row.index = i;
    row.name = "row" + std::to_string(i);
    row.y = pitch * static_cast<float>(i);
    TIMELISTPF(*row.pf.child("imgplace"), f[1], f[3]);
    v.fit(row.nametxt, attendance::shownName(f[0]), v.sizes.body);
    v.fit(row.idtxt, f[1], v.sizes.small);
    v.fit(row.amtxt, wire::nf(f[2]), v.sizes.body);
    row.l.alpha = 0;
    row.onPress = [this, i](ui::PointerEvent& e) { TIMEListSelectDown(e, i); };
  }
  ui::Node& sha = list.addNode("cardlistsha");
  sha.y = pitch * static_cast<float>(n);
  sha.addRect({-AttendanceView::kHalfWidth, 0, 2 * AttendanceView::kHalfWidth, kShadowHeight},
              ui::Color::rgb(0x000000, 30));
  // The second strip covers only the upper half, which makes the shadow darker next to the last
  // row.
  sha.addRect({-AttendanceView::kHalfWidth, 0, 2 * AttendanceView::kHalfWidth, kShadowHeight / 2},
              ui::Color::rgb(0x000000, 20));
  // The closing item shares the rows' container but stands for no entry, so it takes no presses.
  sha.touchable = false;
  const float listH = pitch * static_cast<float>(n) + kShadowHeight;
  // The list starts shut, its full height above listTop(): a pitch of 50 and three rows give 150 +
  // 24 = 174 units.
  list.y = v.listTop() - listH;
  auto mask = std::make_unique<ui::Node>("m");
  // The mask begins at listTop(), so only the part of the list that has slid below that line can
  // be seen.
  mask->addRect({-AttendanceView::kHalfWidth, v.listTop(), 2 * AttendanceView::kHalfWidth, listH}, theme::kCard);
  list.parent()->setMask(std::move(mask));
  listOpen_ = false;
  v.liststa.setFace(1);

  // Each build registers the taps anew, so the earlier ones are dropped first; a reused view would
  // otherwise collect them twice.
  drag_->clearTaps();
  drag_->attach(v.darea);
  drag_->attach(v.lastbg);
  drag_->addTap(v.headbtn, {[&v] { v.headbtn.setFace(2); },
                            [this] {
                              app.overlays.Vibrate(1);
                              toggleList();
                              headerTap();
                            }});
  drag_->addTap(v.rbtn, {[&v] { v.rbtn.child("l")->alpha = 0.1f; },
                         [this] {
                           app.overlays.Vibrate(1);
                           app.overlays.DIALOG_SOON();
                         }});
  drag_->addTap(v.linkbtn, {[] {},
                            [this] {
                              app.overlays.Vibrate(1);
                              app.call("callqr");
                            }});
  // With no entries nowsetime is 0 although there is no row 0, so the view must not be initialised
  // from it.
  if (n == 0) {
    v.showNoCard();
  } else {
    v.INI(1, timevar, timegraph);
  }
  v.setLanguage(app.LANG);
  app.overlays.BGDOWN([this](ui::PointerEvent& e) { TIMEdown(e); });

  // The reply may come after the user has moved to another screen; the content is then built, but
  // the panel is neither shown nor moved.
  if (app.nowM == 4) {
    time.visible = true;
    app.tween.kill(time);
    app.tween.to(time, 60, To().y((static_cast<float>(app.TOPGAP) + app.mainmenu.y) * app.MUL), ui::Ease::QuintOut);
  }
}

void Attendance::toggleList() {
  if (!view_) return;
  AttendanceView& v = *view_;
  ui::Node& list = v.timelistplace;
  listOpen_ = !listOpen_;
  v.liststa.setFace(listOpen_ ? 2 : 1);
  // Has to be the same sum as in TIMEcreate(), or the shut list would not line up with its mask.
  const float listH = v.sizes.rowPitch() * static_cast<float>(timelist.size()) + kShadowHeight;
  app.tween.to(list, kListFrames, To().y(listOpen_ ? v.listTop() : v.listTop() - listH), ui::Ease::QuintOut);
}

void Attendance::headerTap() {
  ui::Node& head = view_->headbtn;
  // Ends the fade of an earlier tap, so that quick taps do not leave two running on the same node.
  app.tween.kill(head);
  head.alpha = 0.6f;
  app.tween.to(head, 12, To().alpha(1), ui::Ease::QuintOut);
}

void Attendance::TIMEout() {
  app.tween.kill(time);
  screen_panel::leave(app, app.tween, app.layout, time);
}

void Attendance::TIMEdown(ui::PointerEvent& event) { drag_->press(event); }

void Attendance::TIMEresize() {
  // A hidden panel has no position worth settling and is left alone.
  if (time.visible) drag_->settle();
}

void Attendance::TIMEListSelectDown(ui::PointerEvent& event, int index) {
  if (!view_) return;
  auto& rows = view_->timelistplace.children();
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
  app.overlays.Vibrate(0);
  timelistobj = rows[static_cast<size_t>(index)].get();
  static_cast<kelo::timelist*>(timelistobj)->l.alpha = 0.1f;
  listPressY_ = event.stageY;
  listPressX_ = event.stageX;
  // Listening on the stage means that a release outside the row still takes off its highlight and
  // ends the press.
  app.stage.addReleaseListener(&timelistobj, [this](ui::PointerEvent&) { TIMEListSelectUp(); });
}

void Attendance::TIMEListSelectUp() {
  app.stage.removeReleaseListener(&timelistobj);
  auto* row = static_cast<kelo::timelist*>(timelistobj);
  // Cleared before any return below, so that one press selects at most once. The operation of the
  // same name may also run with no row pressed, and then the null check ends it.
  timelistobj = nullptr;
  if (!row || !view_) return;
  row->l.alpha = 0;
  // A finger that travelled further than a tap selects nothing.
  if (std::abs(app.stage.pointerY() - listPressY_) > app.CLICKLIMIT ||
      std::abs(app.stage.pointerX() - listPressX_) > app.CLICKLIMIT)
    return;
  app.overlays.Vibrate(1);
  nowsetime = row->index;
  // Only an open list is toggled; a shut one would be opened by the call.
  if (listOpen_) toggleList();
  timeon = -1;
  // Only the selection has changed, so no new data is passed, unlike INI(1) in TIMEcreate().
  view_->INI(2, "", {});
  headerTap();
}

void Attendance::TIMELISTPF(ui::Node& box, const std::string& cardId, const std::string& cardType) {
  app.images.showCardPhoto(box, attendance::wholeNumber(cardType), cardId, kCardListPhotoBox.w, kCardListPhotoBox.h,
                           LoadStyle::Quiet);
}

}  // namespace kelo
