// Overlays: native dialogs through function lists, popup and cover, haptics, busy spinner.
#include "shell/overlays.h"

#include <algorithm>
#include <charconv>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/chrome_art.h"
#include "shell/dialog_texts.h"
#include "shell/load_anim.h"
#include "shell/theme.h"
#include "shell/tween_props.h"
#include "wire/number_format.h"
#include "wire/separators.h"
#include "wire/split.h"

namespace kelo {
namespace {

// Turns separator-coded texts into native dialogs and their answers into calls of named shell
// operations, and also drives the popup panel, its dimming cover, haptics and the busy spinner. A
// caller puts its function list in DIALOG_FUNC and then opens a dialog; the answer arrives later
// as a 1-based position or a moment, and the list is read at that time. DIALOG_DTON carries a
// two-step date and time pick from one picker to the next. Popup and cover close one another, with
// popon as the guard that ends the mutual calls.
int toInt(std::string_view text, int fallback = 0) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int v = fallback;
  // Parsing stops at the first character that is no digit, so "8:30" gives 8; text without a
  // leading number, or a number too large for int, gives the fallback.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  return result.ec == std::errc() ? v : fallback;
}

// "year-month-day-hour-minute" (month from 1); the empty text or a text without a year is none.
std::optional<platform::Moment> parseMoment(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const std::vector<std::string> f = wire::split(text, "-");
  platform::Moment m;
  // The slots follow the order of the text's fields. A missing or unreadable field keeps the
  // Moment's own default, so "2027-1-5" sets the date and leaves hour and minute alone.
  int* slots[] = {&m.year, &m.month, &m.day, &m.hour, &m.minute};
  for (size_t i = 0; i < 5 && i < f.size(); ++i) *slots[i] = toInt(f[i], *slots[i]);
  if (m.year == 0) return std::nullopt;
  return m;
}

// Neither number is padded: hour 8 and minute 30 give "8:30", whereas dateText pads month and day
// ("2027-01-05").
std::string timeText(const platform::Moment& m) { return std::to_string(m.hour) + ":" + std::to_string(m.minute); }

std::string dateText(const platform::Moment& m) {
  return std::to_string(m.year) + "-" + wire::ZeroPad(m.month) + "-" + wire::ZeroPad(m.day);
}

}  // namespace

Overlays::Overlays(AppShell& appShell) : app(appShell) {
  art::drawCover(app.coverall);
  // The cover starts hidden and fully transparent, so the first CoverAllOn fades in from nothing.
  app.coverall.visible = false;
  app.coverall.alpha = 0;
  app.coverall.onRelease = [this](ui::PointerEvent&) { coverallcup(); };
  art::drawPopBack(app.pop);
  app.pop.visible = false;
  app.reload.touchable = false;
  registerOperations();
}

Overlays::~Overlays() {
  // The spinner's timer goes while the timers still exist.
  if (ReloadAnim) ReloadAnim->stopAnim();
}

// Operations that take a number get it through toInt, so a call by name without text passes 0:
// "Vibrate" is then a selection tick and "DIALOG_ACTIONDO" does nothing. The lambdas hold `this`,
// so they may run only while this object lives.
void Overlays::registerOperations() {
  Operations& ops = app.ops;
  ops.add("Vibrate", [this](const std::string& t) { Vibrate(toInt(t)); });
  ops.add("DIALOG_SOON", [this] { DIALOG_SOON(); });
  ops.add("DIALOG_UNLOADING", [this] { DIALOG_UNLOADING(); });
  ops.add("DIALOG_ACTIONDO", [this](const std::string& t) { DIALOG_ACTIONDO(toInt(t)); });
  ops.add("DIALOG_OPTIONDO", [this](const std::string& t) { DIALOG_OPTIONDO(toInt(t)); });
  ops.add("DIALOG_DATETIMECLOSE", [this] { DIALOG_DATETIMECLOSE(); });
  ops.add("PopOn", [this](const std::string& t) { PopOn(toInt(t)); });
  ops.add("PopOff", [this] { PopOff(); });
  ops.add("POPCALSE", [this](const std::string& t) { POPCALSE(t); });
  ops.add("CoverAllOn", [this] { CoverAllOn(); });
  ops.add("CoverAllOff", [this] { CoverAllOff(); });
  ops.add("coverallcup", [this] { coverallcup(); });
  ops.add("ReloadShow", [this](const std::string& t) { ReloadShow(toInt(t)); });
  ops.add("ReloadPlay", [this] { ReloadPlay(); });
  ops.add("ReloadHide", [this] { ReloadHide(); });
}

// ---- Haptics --------------------------------------------------------------------------

void Overlays::Vibrate(int mode) {
  if (VibrateON != 1 || !app.platform.device.supportsVibration()) return;
  switch (mode) {
    case 0:
      app.platform.haptics.selection();
      break;
    case 1:
      app.platform.haptics.impact();
      break;
    case 2:
      app.platform.haptics.vibrate();
      break;
    default:
      break;
  }
}

// ---- Dialogs --------------------------------------------------------------------------

void Overlays::DIALOG_LOADING(const std::string& topic, const std::string& body) {
  app.platform.dialogs.showProgress(topic, body);
  DIALOG_LOADINGVIEW = true;
}

// The flag makes this a no-op unless DIALOG_LOADING has run since the last hide, so callers may
// call it on every exit path.
void Overlays::DIALOG_UNLOADING() {
  if (!DIALOG_LOADINGVIEW) return;
  app.platform.dialogs.hideProgress();
  DIALOG_LOADINGVIEW = false;
}

void Overlays::DIALOG_SHOW(const std::string& topic, const std::string& body, const std::string& close) {
  app.platform.dialogs.alert(topic, body, close, {});
}

void Overlays::DIALOG_SOON() {
  const DialogText& t = dialogText(DialogUse::Soon, app.LANG);
  DIALOG_SHOW(std::string(t.title), std::string(t.message), std::string(t.close));
}

void Overlays::DIALOG_NOTSAVED() {
  const DialogText& t = dialogText(DialogUse::NotSaved, app.LANG);
  DIALOG_SHOW(std::string(t.title), std::string(t.message), std::string(t.close));
}

std::vector<platform::DialogOption> Overlays::optionList(const std::string& actionlist, bool allowCancelStyle) {
  std::vector<std::string> entries = wire::split(actionlist, wire::kRecord);
  // A list that ends with the record separator has no option after it.
  if (!entries.empty() && entries.back().empty()) entries.pop_back();
  std::vector<platform::DialogOption> options;
  for (const std::string& entry : entries) {
    const std::vector<std::string> f = wire::split(entry, wire::kField);
    platform::DialogOption o;
    o.label = f[0];
    // With "|" between fields, "Remove|2" is destructive and "Remove" alone keeps the default
    // style, as does "-1" where cancel styling is not allowed.
    const std::string style = f.size() > 1 ? f[1] : "";
    if (style == "2")
      o.style = platform::OptionStyle::Destructive;
    else if (style == "1")
      o.style = platform::OptionStyle::Positive;
    else if (style == "-1" && allowCancelStyle)
      o.style = platform::OptionStyle::Cancel;
    options.push_back(std::move(o));
  }
  return options;
}

void Overlays::DIALOG_ACTION(const std::string& topic, const std::string& body, const std::string& close,
                             const std::string& actionlist, const std::string& dismiss) {
  // `dismiss` is captured by value because the answer comes after this call has returned. When it
  // is empty, runEntry finds no function name and does nothing. DIALOG_FUNC is not captured, so it
  // must still hold this sheet's list when the user answers.
  app.platform.dialogs.actionSheet(topic, body, optionList(actionlist, false), close, [this, dismiss](int position) {
    if (position < 1) return runEntry(dismiss);
    DIALOG_ACTIONDO(position);
  });
}

void Overlays::DIALOG_OPTION(const std::string& topic, const std::string& body, const std::string& close,
                             const std::string& actionlist) {
  // A position of 0 needs no handling here, since DIALOG_ACTIONDO ignores everything below 1.
  app.platform.dialogs.optionAlert(topic, body, optionList(actionlist, true), close,
                                   [this](int position) { DIALOG_OPTIONDO(position); });
}

void Overlays::runEntry(std::string_view entry) {
  // "0→Save" calls Save without an argument and "1→Pick→3" calls Pick with "3". Another kind
  // without a third section passes the empty text, and an entry without a function name is
  // skipped.
  const std::vector<std::string> f = wire::split(entry, wire::kSection);
  if (f.size() < 2 || f[1].empty()) return;
  if (f[0] == "0") {
    app.call(f[1]);
  } else {
    app.call(f[1], f.size() > 2 ? f[2] : std::string());
  }
}

void Overlays::DIALOG_ACTIONDO(int position) {
  // The list is read now: a dialog opened later has taken it over.
  if (DIALOG_FUNC.empty() || position < 1) return;
  // The split makes copies, so the called operation may open another dialog and overwrite
  // DIALOG_FUNC while its entry is still running. With "1→Pick→3¦1→Pick→0", position 2 calls Pick
  // with "0".
  const std::vector<std::string> entries = wire::split(DIALOG_FUNC, wire::kRecord);
  // Guards against more options on show than entries in the function list.
  if (position > static_cast<int>(entries.size())) return;
  runEntry(entries[position - 1]);
}

void Overlays::DIALOG_OPTIONDO(int position) { DIALOG_ACTIONDO(position); }

void Overlays::DIALOG_DATETIME(const std::string& mode, const std::string& topic, const std::string& ok,
                               const std::string& close, const std::string& min, const std::string& max,
                               const std::string& setlist) {
  platform::PickerRequest req;
  // DIALOG_DTON is left untouched here because the second step of a two-step pick also comes
  // through this branch, with the value 2 that DIALOG_DATETIMEDO must still see.
  if (mode == "T") {
    req.mode = platform::PickerMode::Time;
  } else if (mode == "DT" && app.Dbrand != "Apple") {
    // Two steps: the date now, the time when the date is chosen.
    DIALOG_DT_topic = topic;
    // The arguments are kept in members because the time picker opens from a later callback, when
    // the caller's strings may be gone.
    DIALOG_DT_ok = ok;
    DIALOG_DT_close = close;
    DIALOG_DT_min = min;
    DIALOG_DT_max = max;
    DIALOG_DT_setlist = setlist;
    req.mode = platform::PickerMode::Date;
    DIALOG_DTON = 1;
  } else {
    req.mode = mode == "DT" ? platform::PickerMode::DateTime : platform::PickerMode::Date;
    // 0 marks a pick that is complete after one picker.
    DIALOG_DTON = 0;
  }
  req.title = topic;
  req.okLabel = ok;
  req.cancelLabel = close;
  req.min = parseMoment(min);
  req.max = parseMoment(max);
  req.preset = parseMoment(setlist);
  // The picker shows Buddhist years itself; every moment crossing the port is Gregorian.
  req.buddhistEra = app.YEARTHAI == 1;
  app.platform.dialogs.pick(req, [this](std::optional<platform::Moment> chosen) {
    // No moment means the picker was cancelled, which also ends a two-step pick.
    if (chosen) {
      DIALOG_DATETIMEDO(*chosen);
    } else {
      DIALOG_DATETIMECLOSE();
    }
  });
}

void Overlays::DIALOG_DATETIMEDO(const platform::Moment& chosen) {
  if (DIALOG_FUNC.empty()) return;
  // Unlike the option dialogs, a date pick treats the whole of DIALOG_FUNC as one entry and does
  // not split it into records.
  const std::vector<std::string> f = wire::split(DIALOG_FUNC, wire::kSection);
  if (f.size() < 2 || f[1].empty()) return;
  const std::string& func = f[1];
  const std::string param = f.size() > 2 ? f[2] : std::string();
  // Kind "0": the value alone; any other kind: the value, "→", then the parameter.
  auto callWith = [&](const std::string& value) {
    app.call(func, f[0] == "0" ? value : value + std::string(wire::kSection) + param);
  };
  // Covers the single pick (0) and the date step (1). A two-step pick calls the function twice:
  // first with the date and the date picker's own time, then with the same date and the chosen
  // time, such as "2027-01-05 8:30".
  if (DIALOG_DTON != 2) {
    DIALOG_DT_ANS = dateText(chosen);
    callWith(DIALOG_DT_ANS + " " + timeText(chosen));
    if (DIALOG_DTON == 1) {
      // Must be set before the time picker opens, so that its answer goes to the other branch and
      // is joined to the stored date.
      DIALOG_DTON = 2;
      DIALOG_DATETIME("T", DIALOG_DT_topic, DIALOG_DT_ok, DIALOG_DT_close, DIALOG_DT_min, DIALOG_DT_max,
                      DIALOG_DT_setlist);
    } else {
      DIALOG_DTON = 0;
    }
  } else {
    // Reset before the call, so a function that opens another picker starts from a clean state.
    DIALOG_DTON = 0;
    callWith(DIALOG_DT_ANS + " " + timeText(chosen));
  }
}

void Overlays::DIALOG_DATETIMECLOSE() {
  // A combined pick abandoned at either step is over.
  DIALOG_DTON = 0;
}

// ---- Popup and cover ------------------------------------------------------------------

PopContent& Overlays::addPopContent(int id, std::unique_ptr<PopContent> content) {
  content->visible = false;
  // The panel takes ownership, and the map keeps a plain pointer that is valid as long as the
  // panel holds the child.
  PopContent& ref = static_cast<PopContent&>(app.pop.add(std::move(content)));
  popContents_[id] = &ref;
  return ref;
}

PopContent* Overlays::popContent(int id) const {
  const auto it = popContents_.find(id);
  return it == popContents_.end() ? nullptr : it->second;
}

PopContent* Overlays::shownPop() const { return popContent(popShown_); }

// An unknown id changes nothing. Otherwise the content is given its language face (LANG 0 shows
// face 1, LANG 1 face 2) and its ini() runs before the back is fitted to it.
void Overlays::PopOn(int id) {
  PopContent* content = popContent(id);
  if (!content) return;
  popon = 1;
  popShown_ = id;
  for (auto& [other, node] : popContents_) node->visible = other == id;
  content->setFace(app.LANG + 1);
  content->ini();
  art::fitPopBack(app.pop, *content);
  // Stops a slide still running from PopOff, whose end would hide the panel that is being opened.
  app.tween.kill(app.pop);
  // Starts a full content height below the bottom edge: with H 1000 and height 600 the panel
  // slides from 1600 to 500.
  app.pop.y = app.H + content->height();
  CoverAllOn();
  app.pop.visible = true;
  app.tween.to(app.pop, 60, To().y(app.H / 2), ui::Ease::QuintOut);
}

void Overlays::PopOff() {
  if (popon != 1) return;
  // Cleared before CoverAllOff, which calls PopOff while popon is 1; the other order would never
  // end.
  popon = 0;
  CoverAllOff();
  PopContent* content = shownPop();
  const float below = app.H + (content ? content->height() : app.pop.height());
  app.tween.to(app.pop, 30, To().y(below), ui::Ease::QuintIn, 0, [this] { app.pop.visible = false; });
}

void Overlays::POPCALSE(const std::string& val) {
  // The initial mode is -1, so picked values are dropped until popcalmode is set to 0.
  if (popcalmode != 0) return;
  if (PopContent* content = shownPop()) content->calse(val);
}

void Overlays::CoverAllOn() {
  // Stops a fade-out from CoverAllOff, whose end would hide the cover again.
  app.tween.kill(app.coverall);
  app.coverall.visible = true;
  app.tween.to(app.coverall, 60, To().alpha(0.6f), ui::Ease::QuintOut);
}

void Overlays::CoverAllOff() {
  if (app.accounton == 1) app.call("AccountOff");
  if (popon == 1) PopOff();
  app.tween.to(app.coverall, 30, To().alpha(0.0f), ui::Ease::QuintIn, 0, [this] { app.coverall.visible = false; });
}

// A release on the cover clears pressed highlights in whatever is open above it; it closes
// nothing.
void Overlays::coverallcup() {
  if (app.accounton == 1) app.call("clearButtons");
  if (popon == 1) {
    if (PopContent* content = shownPop()) content->ClearBtn();
  }
}

// ---- Utilities ------------------------------------------------------------------------

std::string Overlays::ZeroPad(std::string_view n) { return wire::ZeroPad(n); }

void Overlays::BGDOWN(ui::PointerHandler func) {
  // The background holds exactly one press handler: the current screen's.
  app.bg.onPress = std::move(func);
}

// ---- Busy spinner ---------------------------------------------------------------------

void Overlays::ReloadShow(int amount) {
  // Ticks once per new amount: 3, 3, 4 gives two ticks. Amounts outside 1 to 11 neither tick nor
  // replace the remembered one.
  if (amount != ReloadTmpAmount && amount >= 1 && amount <= 11) {
    Vibrate(0);
    ReloadTmpAmount = amount;
  }
  // The old spinner is stopped before removeChildren takes it away, and ReloadAnim is pointed at
  // the new one below.
  if (ReloadAnim) ReloadAnim->stopAnim();
  app.reload.removeChildren();
  auto spinner =
      std::make_unique<LoadAnim>(app.platform.timers, theme::kSpinner, std::clamp(amount, 0, LoadAnim::kSpokes));
  spinner->scaleX = spinner->scaleY = 3 * app.MUL;
  ReloadAnim = spinner.get();
  app.reload.add(std::move(spinner));
}

void Overlays::ReloadPlay() {
  Vibrate(1);
  if (ReloadAnim) ReloadAnim->startAnim();
}

void Overlays::ReloadHide() {
  // The hook runs even when no spinner is on show.
  if (onReloadHide) onReloadHide();
  if (ReloadAnim) ReloadAnim->stopAnim();
  // Cleared along with the child, so later calls do not reach a removed spinner.
  ReloadAnim = nullptr;
  app.reload.removeChildren();
  app.stage.markDirty();
}

}  // namespace kelo
