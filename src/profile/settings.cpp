// SettingsScreen: opening, leaving, the drag rule without refresh, and the two acting rows.
#include "profile/settings.h"

#include <algorithm>
#include <charconv>

#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/drag_scroll.h"
#include "shell/layout.h"
#include "shell/menu.h"
#include "shell/overlays.h"
#include "shell/screens.h"
#include "shell/theme.h"
#include "shell/tween_props.h"

namespace kelo {
namespace {

// Where the panel lies among the screens' panels: the deeper is drawn over the shallower.
constexpr int kPanelDepth = 70;

// Rows count from 1 here, as in the row names b1 to b7; the artwork's own row constants count from
// 0, so a moved row needs a change in both places.
constexpr int kRemoveRow = 3;
constexpr int kDeviceSettingsRow = 4;
// The biometric follow-up that asks about removing the account.
constexpr int kRemoveAccountAction = 5;

}  // namespace

SettingsScreen::SettingsScreen(AppShell& appShell)
    : app(appShell), setting_(appShell.placePanel("setting", kPanelDepth)) {
  app.screens.add(*this);
  setting_.visible = false;
  DragParams p;
  p.object = &setting_;
  p.wholePanel = true;
  // Asked for as a function because h is still 0 at construction and gets its value when the panel
  // opens.
  p.contentHeight = [this] { return h * setting_.scaleY; };
  p.onRelease = [this] { SETTINGup(); };
  drag_ = std::make_unique<DragScroll>(app, std::move(p));

  app.ops.add("SETTINGINI", [this] { SETTINGINI(); });
  app.ops.add("SETTINGout", [this] { SETTINGout(); });
  app.ops.add("SETTINGresize", [this] { SETTINGresize(); });
  app.ops.add("SETTINGnoti", [this] { SETTINGnoti(); });
  // Text that does not start with a number leaves n at 0, which matches neither acting row, so
  // SETTINGDO then does nothing.
  app.ops.add("SETTINGDO", [this](const std::string& row) {
    int n = 0;
    std::from_chars(row.data(), row.data() + row.size(), n);
    SETTINGDO(n);
  });
}

SettingsScreen::~SettingsScreen() = default;

ui::Node& SettingsScreen::panel() const { return setting_; }

void SettingsScreen::SETTINGcreate() {
  const Layout& layout = app.layout;
  settings_art::Sizes s;
  s.title = layout.pt(theme::kTitlePt);
  s.body = layout.pt(theme::kBodyPt);
  s.small = layout.pt(theme::kSmallPt);
  // Room for a heading, a line and padding, but at least the press area: body 40, small 30 and a
  // padding of 50 give 56 + 45 + 50 = 151, which stands unless minTarget is larger.
  s.row = std::max(layout.minTarget(), s.body * 1.4f + s.small * 1.5f + layout.pt(20));
  // Opening again at the same scale keeps the drawn panel, and with it the node pointers in parts_
  // and the taps on them.
  if (parts_.inside && s.row == builtFor_.row && s.body == builtFor_.body) return;
  builtFor_ = s;
  // The taps belong to the row nodes that draw is about to remove, so they go first and are added
  // again for the new rows.
  drag_->clearTaps();
  parts_ = settings_art::draw(setting_, s);
  drag_->attach(*parts_.inside);
  for (int row = 1; row <= settings_art::kRows; ++row) {
    ui::Node& b = *parts_.rows[static_cast<size_t>(row - 1)];
    if (row == kRemoveRow || row == kDeviceSettingsRow) {
      drag_->addTap(b, {[this, row] { SETTINGSelectDown(row); }, [this, row] { SETTINGDO(row); }});
    } else {
      // Rows without an action still take the drag, so a scroll can start on them too.
      drag_->attach(b);
    }
  }
}

// SETTINGcreate has to come before the face, the notification line and h, since those three read
// parts_.
void SettingsScreen::SETTINGINI() {
  app.nowM = 10;
  app.menu.SETM();
  app.overlays.ReloadHide();
  SETTINGcreate();
  // LANG counts from 0 and faces from 1: 0 shows the English face, 1 the Thai one.
  parts_.bg->setFace(app.LANG + 1);
  SETTINGnoti();
  h = parts_.height;
  app.tween.kill(setting_);
  // A hidden panel starts one screen height below its resting line; one reopened while sliding out
  // turns back from where it is.
  if (!setting_.visible) setting_.y = app.layout.restLine() + app.H;
  setting_.visible = true;
  app.tween.to(setting_, 60, To().y(app.layout.restLine()), ui::Ease::QuintOut);
  app.overlays.BGDOWN([this](ui::PointerEvent& e) { SETTINGdown(e); });
}

void SettingsScreen::SETTINGout() {
  if (!setting_.visible) return;
  app.tween.kill(setting_);
  // The panel stays visible until the slide ends; SETTINGINI kills this tween first, as its end
  // would hide a panel just reopened.
  app.tween.to(setting_, 60, To().y(app.layout.restLine() + app.H), ui::Ease::QuintOut, 0,
               [this] { setting_.visible = false; });
}

void SettingsScreen::SETTINGdown(ui::PointerEvent& event) { drag_->press(event); }

// Also runs on releases with no acting row pressed, hence the null check before the vibration.
void SettingsScreen::SETTINGup() {
  if (!settinglistobj) return;
  app.overlays.Vibrate(1);
  settinglistobj->alpha = 0;
  settinglistobj = nullptr;
}

void SettingsScreen::SETTINGresize() {
  if (app.nowM == 10 && setting_.visible) drag_->settle();
}

void SettingsScreen::SETTINGSelectDown(int row) {
  settinglistobj = parts_.rows[static_cast<size_t>(row - 1)];
  settinglistobj->alpha = 0.1f;
}

void SettingsScreen::SETTINGDO(int row) {
  if (row == kRemoveRow) {
    // The follow-up is stored before the biometric check is called, so that the check finds it
    // whenever it finishes.
    app.FACEIDAfter = kRemoveAccountAction;
    app.call("FACEID");
  } else if (row == kDeviceSettingsRow) {
    platform::Push& push = app.platform.push;
    // A permission not yet decided is asked for in the app; once decided, either way, the row
    // leads to the device's settings, or does nothing where they cannot be opened.
    if (push.authorisation() == platform::PushAuthorisation::NotDetermined) {
      app.call("CheckNotiPermission");
    } else if (push.canOpenSettings()) {
      push.openSettings();
    }
  }
}

void SettingsScreen::SETTINGnoti() {
  const platform::Push& push = app.platform.push;
  settings_art::Notifications state = settings_art::Notifications::On;
  switch (push.authorisation()) {
    case platform::PushAuthorisation::Authorised:
      break;
    case platform::PushAuthorisation::Denied:
      state = push.canOpenSettings() ? settings_art::Notifications::Off : settings_art::Notifications::OffElsewhere;
      break;
    case platform::PushAuthorisation::NotDetermined:
      state = settings_art::Notifications::NotAsked;
      break;
  }
  settings_art::showNotifications(parts_, state);
}

}  // namespace kelo
