// ProfileScreen: cache-or-fetch of the profile, the panel's build and movement, the account
// summary, the taps and the drag rule with the background picture's tilt.
#include "profile/profile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "profile/profile_panel.h"
#include "server/caches.h"
#include "server/images.h"
#include "server/link.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tilt_parallax.h"
#include "shell/tween_props.h"
#include "wire/json_text.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 60;

// The profile's own panel, placed on the stage.
ProfilePanel& placeView(AppShell& app) {
  // The panel is handed to the shell as a unique_ptr, so this class keeps just a reference. The
  // downcast holds because the object passed in on the same line is a ProfilePanel.
  return static_cast<ProfilePanel&>(
      app.placePanel(std::make_unique<ProfilePanel>(app, app.platform.timers), kPanelDepth));
}

}  // namespace

// Members are built in declaration order: the panel is placed first because pictures_ takes a
// reference to it, while drag_ and tilt_ stay null until the body makes them.
ProfileScreen::ProfileScreen(AppShell& appShell)
    : app(appShell), view_(placeView(appShell)), pictures_(appShell, view_) {
  app.screens.add(*this);
  app.images.setProfileBox(ProfileBox::ProfileScreen, *view_.pf.child("imgplace"), view_.pf.child("loadshow"),
                           view_.pf.child("imgplacetmp"));
  app.images.setProfileBox(ProfileBox::Background, view_.pbImgplace, &view_.loadshow, &view_.pbImgplacetmp);

  // The drag works in stage units and the panel in its own units, so heights and offsets crossing
  // between them are multiplied or divided by scaleY.
  DragParams p;
  p.object = &view_;
  p.wholePanel = true;
  p.contentHeight = [this] { return view_.contentBottom() * view_.scaleY; };
  p.refreshes = true;
  // A pull to refresh raises profilereload before fetching, so that PROFILERUN settles the open
  // panel in place instead of moving it to the bottom of the screen for a new entrance.
  p.refresh = [this] {
    profilereload = 1;
    profileonline();
  };
  p.active = [this] { return app.nowM == 100; };
  // The tilt is held off from press to release, so it does not compete with the finger; meanwhile
  // onMove makes the background follow the drag.
  p.onPress = [this] {
    tilt_->ready = 0;
    profileseobj = drag_->pressedElement();
  };
  p.onMove = [this](float) { tilt_->follow(offsetUnits()); };
  p.onRelease = [this] {
    view_.CloseAllLight();
    tilt_->ready = 1;
  };
  p.onSettle = [this](float offset, int frames, ui::Ease ease) {
    tilt_->settle(offset / (view_.scaleY > 0 ? view_.scaleY : 1), frames, ease);
  };
  // The callbacks moved in here use tilt_, which is made on the next line, so none of them may run
  // before that. wireTaps needs drag_ and therefore comes after both.
  drag_ = std::make_unique<DragScroll>(app, std::move(p));
  tilt_ = std::make_unique<TiltParallax>(app.tilt, app.tween, code(), view_.pb, [this] { return offsetUnits(); });
  wireTaps();

  app.describeField("profilereload", [this] { return wire::jsonNumber(profilereload); });
  app.describeField("PFGYLOReady", [this] { return wire::jsonNumber(tilt_->ready); });

  Operations& ops = app.ops;
  ops.add("PROFILEINI", [this] { PROFILEINI(); });
  ops.add("PROFILEFILE", [this] { PROFILEFILE(); });
  ops.add("profileonline", [this] { profileonline(); });
  ops.add("PROFILERUN", [this] { PROFILERUN(); });
  ops.add("PROFILEcreate", [this] { PROFILEcreate(); });
  ops.add("PROFILEout", [this] { PROFILEout(); });
  ops.add("PROFILEresize", [this] { PROFILEresize(); });
  ops.add("PROFILESHOW", [this] { PROFILESHOW(); });
  ops.add("PFSHOWOFFLINE", [this] { PFSHOWOFFLINE(); });
  ops.add("CloseAllLight", [this] { view_.CloseAllLight(); });
}

ProfileScreen::~ProfileScreen() = default;

ui::Node& ProfileScreen::panel() const { return view_; }

// Converts the stage offset to panel units: an offset of 100 at scaleY 0.5 gives 200. A scale of
// zero or less counts as 1, which avoids dividing by zero.
float ProfileScreen::offsetUnits() const { return drag_->offset() / (view_.scaleY > 0 ? view_.scaleY : 1); }

// A tap takes two callbacks: the first lights the element on press, the second acts. Neither puts
// the light out; the drag's onRelease does that through CloseAllLight, so a press that becomes a
// drag is cleared too. Attaching darea as well as the panel lets a drag begin on empty space.
void ProfileScreen::wireTaps() {
  drag_->attach(view_);
  drag_->attach(view_.darea);
  drag_->addTap(view_.pf, {[this] {
                             if (ui::Node* c = view_.pf.child("cover")) c->alpha = 0.2f;
                           },
                           [this] {
                             app.overlays.Vibrate(1);
                             pictures_.profileSheet(false);
                           }});
  drag_->addTap(view_.pbbtn, {[this] { view_.pbbtn.alpha = 1; },
                              [this] {
                                app.overlays.Vibrate(1);
                                pictures_.backgroundSheet();
                              }});
  drag_->addTap(view_.btn, {[this] {
                              if (ui::Node* l = view_.btn.child("l")) l->alpha = 0.2f;
                            },
                            [this] {
                              app.overlays.Vibrate(1);
                              // FACEIDAfter is set before the call because FACEID is started by
                              // name, without an argument that could carry the value.
                              app.FACEIDAfter = 5;
                              app.call("FACEID");
                            }});
}

// The mode must be 100 before PROFILEFILE runs: a draw ends in PROFILEcreate, which hides the
// panel and stops when it finds another mode.
void ProfileScreen::PROFILEINI() {
  app.nowM = 100;
  app.menu.SETM();
  PROFILEFILE();
}

// Puts the background picture back at its untilted place, the same 0 and 270 the panel's
// constructor sets, then gets the data. Both ways of getting it end in PROFILERUN: the draw step
// directly, the request through profilecomplete.
void ProfileScreen::PROFILEFILE() {
  view_.pb.x = 0;
  view_.pb.y = 270;
  FileStep step;
  step.cache = "profile";
  step.name = "PROFILEFILE";
  step.honoursBypass = false;
  // The draw step reads sections[0] and sections[1], so this count must stay in line with those
  // indexes and with the two texts profilecomplete saves.
  step.sections = 2;
  step.request = [this] { profileonline(); };
  step.draw = [this](const std::vector<std::string>& sections) {
    profilevar = wire::split(sections[0], wire::kRecord);
    profilelist = wire::split(sections[1], wire::kRecord);
    PROFILERUN();
  };
  app.caches.fileStep(step);
}

void ProfileScreen::profileonline() {
  app.link.load("PROFILEFILE", 100, {}, [this](const wire::Form& reply) { profilecomplete(reply); });
}

// Handles the server's reply. The raw texts are saved unsplit and in the order the draw step of
// PROFILEFILE reads them back: profilevar first, profilelist second. Swapping them in one place
// would mix up the two lists on the next cached open.
void ProfileScreen::profilecomplete(const wire::Form& reply) {
  profilevar = wire::split(reply["profilevar"], wire::kRecord);
  profilelist = wire::split(reply["profilelist"], wire::kRecord);
  app.caches.saveSections("profile", {reply["profilevar"], reply["profilelist"]});
  // Pictures another device of the account changed since they were cached are fetched again.
  if (!reply["pf"].empty() && app.images.stale(PictureKind::ProfilePicture, reply["pf"])) {
    // The cached picture is dropped before the load is asked for, because the copy on the device
    // is the one just found stale. An empty "pf" or "pb" in the reply leaves that picture alone.
    app.images.DELPROFILEPIC();
    app.images.PFLoad();
  }
  if (!reply["pb"].empty() && app.images.stale(PictureKind::BackgroundPicture, reply["pb"])) {
    app.images.DELPROFILEPB();
    app.images.PBLoad();
  }
  PROFILERUN();
}

// Chooses between a new entrance and a refresh in place. With profilereload 0 the panel goes to
// app.H, from where PROFILEcreate can slide it up; otherwise it settles where it is. The flag is
// cleared afterwards, so one refresh affects one run.
void ProfileScreen::PROFILERUN() {
  if (profilereload == 0) {
    view_.y = app.H;
  } else {
    PROFILEresize();
  }
  profilereload = 0;
  PROFILEcreate();
}

void ProfileScreen::PROFILEcreate() {
  ProfilePanel::Type type;
  type.title = app.layout.pt(theme::kTitlePt);
  type.body = app.layout.pt(theme::kBodyPt);
  type.small = app.layout.pt(theme::kSmallPt);
  type.target = app.layout.minTarget();
  // The layout comes before PROFILESHOW, which reads its starting text sizes back from the nodes.
  // A text that was shrunk to fit last time thus gets its full size again first.
  view_.layout(type);
  view_.CloseAllLight();
  PROFILESHOW();
  tilt_->ready = 0;
  // If the user has moved on, the panel is still rebuilt with the new data but stays hidden, and
  // no entrance starts.
  if (app.nowM != 100) {
    view_.visible = false;
    return;
  }
  // A late reply for a screen already left must not take over the background's presses.
  app.overlays.BGDOWN(drag_->pressHandler());
  // Visibility tells an entrance from a refresh. A hidden panel slides up to the rest line over 60
  // frames and gets its tilt at the end; one already showing keeps its place and gets the tilt
  // back at once.
  if (!view_.visible) {
    view_.visible = true;
    app.tween.kill(view_);
    app.tween.to(view_, 60, To().y(drag_->restLine()), ui::Ease::QuintOut, 0, [this] { tilt_->ready = 1; });
    tilt_->enter(0);
  } else {
    tilt_->ready = 1;
  }
}

// Slides the panel one screen height below its rest line and hides it when the slide ends, so it
// can be seen leaving. A panel already hidden has nothing to slide.
void ProfileScreen::PROFILEout() {
  tilt_->ready = 0;
  if (!view_.visible) return;
  app.tween.kill(view_);
  app.tween.to(view_, 60, To().y(drag_->restLine() + app.H), ui::Ease::QuintOut, 0, [this] {
    view_.visible = false;
    // Cleared a second time because a finger released during the slide sets ready back to 1
    // through onRelease.
    tilt_->ready = 0;
  });
}

void ProfileScreen::PROFILEdown(ui::PointerEvent& event) { drag_->press(event); }

void ProfileScreen::PROFILEresize() {
  if (app.nowM != 100 || !view_.visible) return;
  drag_->settle();
}

// Fills the menu's account entry and the panel's texts from the app state. A user name, a Facebook
// id or a LINE id counts as signed in. When signed out, it just switches the menu entries and
// returns, leaving the panel's texts untouched.
void ProfileScreen::PROFILESHOW() {
  ui::Node& menuPanel = app.menu.menuitem();
  ui::Node* info = menuPanel.child("info");
  ui::Node* viewEntry = menuPanel.child("viewprofile");
  ui::Node* setting = menuPanel.child("setting");
  ui::Node* signin = menuPanel.child("signin");
  const bool signedIn = !app.USERN.empty() || !app.FBID.empty() || !app.LINEUID.empty();
  if (!signedIn) {
    for (ui::Node* n : {info, viewEntry, setting}) {
      if (n) n->visible = false;
    }
    if (signin) signin->visible = true;
    return;
  }
  for (ui::Node* n : {info, setting}) {
    if (n) n->visible = true;
  }
  if (signin) signin->visible = false;
  // An account known by a social id alone has no user name, so it gets the info and settings
  // entries but not this one.
  if (viewEntry) viewEntry->visible = !app.USERN.empty();

  std::string txt2;
  std::string txt3 =
      app.LANG == 1 ? "[ผู้ใช้ยังไม่ลงทะเบียนบัญชี " + app.PREFIX + "]" : "[Unregistered " + app.PREFIX + " Account]";
  const std::string following = wire::nf(static_cast<double>(app.pfing));
  const std::string followers = wire::nf(static_cast<double>(app.pfer));
  if (!app.USERN.empty()) {
    std::string lower = app.USERN;
    // The cast to unsigned char is needed: std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char. The menu shows "Kelo1" as "@kelo1", while the panel's
    // t4 keeps the capitals.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    txt2 = "@" + lower;
    txt3 = following + " Following   |   " + followers + " Followers";
  }
  // Server texts: each fitted to its box.
  const float minSize = app.layout.pt(theme::kMinPt);
  if (info) {
    // The starting size is raised to minSize when the theme's size is smaller, so the range given
    // to fitText is never upside down.
    auto fit = [&](const char* name, const std::string& text, float size) {
      if (ui::Node* t = info->child(name)) art::fitText(*t, app.stage, text, std::max(size, minSize), minSize);
    };
    fit("txt1", app.DISPLAYNAME, theme::kTitleSize);
    fit("txt2", txt2, theme::kBodySize);
    fit("txt3", txt3, theme::kSmallSize);
  }
  // Takes the size the layout gave the node's first text, so the type scale is decided in one
  // place; a node without text falls back to the body size.
  const auto size = [](const ui::Node& n) {
    for (const ui::Drawable& d : n.content) {
      if (const auto* t = std::get_if<ui::Text>(&d)) return t->size;
    }
    return theme::kBodySize;
  };
  // This is empty in exactly the case where the layout hides t2 and gives it no room.
  const std::string fullName = app.Uname.empty() && app.Ulname.empty() ? "" : app.Uname + " " + app.Ulname;
  art::fitText(view_.t1, app.stage, app.DISPLAYNAME, size(view_.t1), minSize);
  art::fitText(view_.t2, app.stage, fullName, size(view_.t2), minSize);
  art::fitText(view_.t3, app.stage, app.LINEDISPLAY, size(view_.t3), minSize);
  art::fitText(view_.t4, app.stage, app.USERN.empty() ? "" : "@" + app.USERN, size(view_.t4), minSize);
  art::fitText(view_.f1, app.stage, following, size(view_.f1), minSize);
  art::fitText(view_.f2, app.stage, followers, size(view_.f2), minSize);
  app.stage.markDirty();
}

// Fills the account fields from the cached "pf" record when OFFLINE is 1, and changes nothing
// without a cache. It does not redraw; PROFILESHOW does that. The size checks let a short record
// fill what it has and leave the later fields as they were.
void ProfileScreen::PFSHOWOFFLINE() {
  if (app.OFFLINE != 1) return;
  const std::optional<std::string> cached = app.caches.readCache("pf");
  if (!cached) return;
  const std::vector<std::string> f = wire::split(*cached, wire::kRecord);
  // Reads leading digits without throwing: "12" gives 12, while an empty, non-numeric or
  // overflowing text leaves 0.
  auto count = [](const std::string& t) {
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  app.USERN = f[0];
  if (f.size() > 1) app.DISPLAYNAME = f[1];
  if (f.size() > 2) app.DISPLAYMSG = f[2];
  if (f.size() > 3) app.pfing = count(f[3]);
  if (f.size() > 4) app.pfer = count(f[4]);
  // Written since the cache carries the social ids; an older cache leaves them as they are.
  if (f.size() > 6) {
    app.FBID = f[5];
    app.LINEUID = f[6];
  }
}

}  // namespace kelo
