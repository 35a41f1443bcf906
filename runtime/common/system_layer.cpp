// SystemLayer: phone-like alerts, sheets, busy dialog, pickers and prompts, answered by
// finger (their buttons are nodes) or by a script.
#include "system_layer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "shell/local_date.h"
#include "wire/json_text.h"

namespace runtime {
namespace {

// An alpha of 102 out of 255 lets 60 percent of the app show through the cover.
constexpr ui::Color kDim = ui::Color::rgb(0x000000, 102);
constexpr ui::Color kPanel = ui::Color::rgb(0xF7F7F7, 250);
constexpr ui::Color kLine = ui::Color::rgb(0xC8C7CC);
constexpr ui::Color kInk = ui::Color::rgb(0x000000);
constexpr ui::Color kGrey = ui::Color::rgb(0x6D6D72);
// Button blue and red dark enough for 4.5:1 on the sheets' light grey.
constexpr ui::Color kBlue = ui::Color::rgb(0x0062CC);
constexpr ui::Color kRed = ui::Color::rgb(0xD70015);
// Written into a button's first shape while a finger holds it. Nothing writes the old colour back:
// the rebuild that follows a release draws the button afresh.
constexpr ui::Color kPressed = ui::Color::rgb(0xD1D1D6, 255);
constexpr float kRow = 48;            // points of a button row: a press area on either kind of device
constexpr float kLabelInset = 8;      // points each side of a button label
constexpr float kLabelPad = 8;        // points above and below a label that needs a taller row
constexpr float kLabelLeast = 0.75f;  // the least a label shrinks to, of its size

const char* const kMonthsEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthsTh[] = {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.",
                                 "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.",  "พ.ย.", "ธ.ค."};

// These words go out in the "styles" list of the "shown" event and of describeJson, one for each
// option, so readers of either depend on the spelling.
const char* styleName(platform::OptionStyle s) {
  switch (s) {
    case platform::OptionStyle::Positive:
      return "positive";
    case platform::OptionStyle::Destructive:
      return "destructive";
    case platform::OptionStyle::Cancel:
      return "cancel";
    default:
      return "default";
  }
}

// Pickers keep a wall time of the proleptic Gregorian calendar; it moves as a clock face does.
std::int64_t minutesOf(const platform::Moment& m) {
  // One whole number per minute makes comparing and stepping plain arithmetic: 01:30 on day n is n
  // * 1440 + 90. No time zone or clock change enters into it.
  return kelo::daysFromCivil({m.year, m.month, m.day}) * 1440 + m.hour * 60 + m.minute;
}

// Division that rounds down, where C++ rounds towards zero. For -1 / 1440 the quotient is 0 with
// remainder -1, the signs differ, and the result is -1, so a minute before day 0 falls on the day
// before.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The inverse of minutesOf. Rounding the day down keeps inDay within 0 to 1439 for negative counts
// too: minute -1 gives day -1 and inDay 1439, which is 23:59.
platform::Moment momentAt(std::int64_t minutes) {
  const std::int64_t days = floorDiv(minutes, 1440);
  const auto inDay = static_cast<int>(minutes - days * 1440);
  const kelo::CivilDate d = kelo::civilFromDays(days);
  return {d.year, d.month, d.day, inDay / 60, inDay % 60};
}

// Counts the days from the first of this month to the first of the next, so leap years come from
// the calendar functions: February 2024 gives 29. The month must already be within 1 to 12, and
// December needs the step into the next year.
int daysInMonth(int year, int month) {
  const kelo::CivilDate next = month == 12 ? kelo::CivilDate{year + 1, 1, 1} : kelo::CivilDate{year, month + 1, 1};
  return static_cast<int>(kelo::daysFromCivil(next) - kelo::daysFromCivil({year, month, 1}));
}

// Months on, the day kept or, past the month's end, its last day.
platform::Moment addMonths(platform::Moment m, int months) {
  // Months are counted in one run from year 0, with January as 0, so a step carries into the year
  // by itself. January 2024 is 24288; one month back is 24287, which splits into year 2023 and
  // remainder 11, December.
  const std::int64_t total = static_cast<std::int64_t>(m.year) * 12 + (m.month - 1) + months;
  m.year = static_cast<int>(floorDiv(total, 12));
  m.month = static_cast<int>(total - static_cast<std::int64_t>(m.year) * 12) + 1;
  // Comes after the year and month are set, since the limit is that of the new month: 31 January
  // 2024 plus one month gives 29 February. The old day is not remembered, so a step back then
  // gives 29 January.
  m.day = std::min(m.day, daysInMonth(m.year, m.month));
  return m;
}

// Strict, so equal moments are not before each other and a moment equal to a bound counts as
// within it.
bool before(const platform::Moment& a, const platform::Moment& b) { return minutesOf(a) < minutesOf(b); }

// Turns a missing or impossible moment into an empty one, which pick() reads as "no bound" or "no
// preset" instead of failing.
std::optional<platform::Moment> validMoment(const std::optional<platform::Moment>& m) {
  if (!m) return std::nullopt;
  // The month is tested first because daysInMonth needs a real one; the tests stop at the first
  // that fails. 30 February passes the test for a day of at least 1 and is caught by the month's
  // length.
  if (m->month < 1 || m->month > 12 || m->day < 1 || m->day > daysInMonth(m->year, m->month) || m->hour < 0 ||
      m->hour > 23 || m->minute < 0 || m->minute > 59)
    return std::nullopt;
  return m;
}

// Pads 0 to 9 to two digits, 7 to "07"; larger values pass unchanged.
std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The offset touches the printed year alone. With 543 the year 2024 prints as 2567, while month,
// day and time stay the same. The stored moment is never shifted.
std::string momentText(const platform::Moment& t, int yearOffset) {
  return std::to_string(t.year + yearOffset) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) + ":" +
         two(t.minute);
}

}  // namespace

// One open dialog, owned through a unique_ptr in dialogs_. The buttons' actions hold its plain
// address, which stays good while the list grows or shrinks around it, until answer() takes the
// dialog out and rebuild() drops its nodes.
struct SystemLayer::Dialog {
  enum class Kind {
    Alert,
    OptionAlert,
    ActionSheet,
    Progress,
    Picker,
    Biometric,
    Permission,
    Social,
    Settings,
    Camera,
    Library
  } kind;
  std::string title;
  std::string message;
  // Option i is answered as position i + 1, and its node is "opt1", "opt2" and so on in most
  // layouts. The cancel button is not in this list and answers as 0.
  std::vector<platform::DialogOption> options;  // the choosable buttons, in order
  std::string cancelLabel;
  // Read by cancel() and, for an option alert, when its buttons are laid out. An empty cancelLabel
  // alone does not make a dialog uncancelable.
  bool cancelable = true;
  std::function<void(int position)> done;  // 0: dismissed
  // Pickers.
  platform::PickerRequest picker;
  // An unset bound leaves that side open. When both are set, min is not after max; pick() sees to
  // that, and clamp() relies on it.
  std::optional<platform::Moment> min, max;
  // The Gregorian moment on the wheels, changed by step() and handed to pickDone on OK. The
  // Buddhist year is added when text is made from it.
  platform::Moment shown;
  // Takes the place of done for a picker, since it passes a moment, or nothing when dismissed,
  // instead of a position.
  platform::PickDone pickDone;
  // Social sheets: the service whose look the sheet takes. Settings page: the switch.
  std::string service;
  // The state when this page was opened. A flip does not change it; it opens a new page with the
  // new state.
  bool switchOn = false;
  // Camera view: the sensor's picture; library: one thumbnail per option.
  std::vector<platform::ImagePtr> pictures;

  // The same word serves as the dialog's node name and as its name in events and in the JSON
  // description, so a change here reaches scripts as well as listeners.
  const char* kindName() const {
    switch (kind) {
      case Kind::Alert:
        return "alert";
      case Kind::OptionAlert:
        return "option";
      case Kind::ActionSheet:
        return "sheet";
      case Kind::Progress:
        return "progress";
      case Kind::Picker:
        return "picker";
      case Kind::Biometric:
        return "biometric";
      case Kind::Permission:
        return "permission";
      case Kind::Social:
        return "social";
      case Kind::Settings:
        return "settings";
      case Kind::Camera:
        return "camera";
      case Kind::Library:
        return "library";
    }
    // Reached when kind holds no listed value. With no default case in the switch, a compiler can
    // warn when a new kind has no name.
    return "";
  }
  // Both bounds are inclusive. A moment outside takes the whole bound, time included, not just its
  // date: with a max of 15 June 09:00, 20 June 18:00 becomes 15 June 09:00.
  void clamp() {
    if (min && before(shown, *min)) shown = *min;
    if (max && before(*max, shown)) shown = *max;
  }
};

SystemLayer::SystemLayer(ui::Stage& stage, Host host, double unit, bool thai)
    : stage_(stage), host_(std::move(host)), u_(unit), thai_(thai) {}

SystemLayer::~SystemLayer() = default;

// Makes the layer's own branch of the stage. Until this has run, rebuild(), keepOnTop(), banner()
// and hapticMark() return without drawing. The two marks are made once, hidden and deaf to touch,
// and are then refilled for each use instead of being made anew.
void SystemLayer::attach() {
  root_ = &stage_.root().addNode("system");
  haptic_ = &root_->addNode("haptic");
  haptic_->touchable = false;
  haptic_->visible = false;
  banner_ = &root_->addNode("banner");
  banner_->touchable = false;
  banner_->visible = false;
}

void SystemLayer::keepOnTop() {
  if (!root_) return;
  const auto& kids = stage_.root().children();
  // The last child is the topmost. The app can add nodes to the stage root after the layer was
  // attached, so the order is checked again at each use, and nothing moves when the layer is
  // already last.
  if (!kids.empty() && kids.back().get() != root_) stage_.root().moveToTop(*root_);
}

// ---- Opening

void SystemLayer::open(std::unique_ptr<Dialog> dialog) {
  // Taken before the pointer is moved into the list. The move hands over ownership but leaves the
  // dialog where it is, so the reference stays good.
  Dialog& d = *dialog;
  dialogs_.push_back(std::move(dialog));
  // The event goes out before the nodes exist; a listener that looks at the stage at this moment
  // does not find the new dialog there yet.
  if (onEvent) onEvent("shown", members(d));
  rebuild();
}

void SystemLayer::alert(const std::string& title, const std::string& message, const std::string& closeLabel,
                        std::function<void()> done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Alert;
  d->title = title;
  d->message = message;
  // The one button is styled as a cancel, which draws it bold, but it is an option, so a script
  // answers it with choose(1).
  d->options = {{closeLabel, platform::OptionStyle::Cancel}};
  // The position is ignored: the button and a cancel from a script both end in the same done. It
  // may be empty.
  d->done = [done = std::move(done)](int) {
    if (done) done();
  };
  open(std::move(d));
}

void SystemLayer::optionAlert(const std::string& title, const std::string& message,
                              const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                              platform::ChoiceDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::OptionAlert;
  d->title = title;
  d->message = message;
  d->options = options;
  d->cancelLabel = cancelLabel;
  // Without a cancel label the alert must be answered with one of its options: no cancel button is
  // drawn and cancel() returns NotCancelable.
  d->cancelable = !cancelLabel.empty();
  d->done = std::move(done);
  open(std::move(d));
}

void SystemLayer::actionSheet(const std::string& title, const std::string& message,
                              const std::vector<platform::DialogOption>& options, const std::string& cancelLabel,
                              platform::ChoiceDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::ActionSheet;
  d->title = title;
  d->message = message;
  d->options = options;
  // Unlike an option alert, an empty label leaves the sheet cancelable; it takes away the button,
  // not the answer.
  d->cancelLabel = cancelLabel;
  d->done = std::move(done);
  open(std::move(d));
}

void SystemLayer::showProgress(const std::string& title, const std::string& message) {
  // Keeps at most one busy dialog open. Showing a second one therefore sends "closed" for the
  // first before "shown" for the new one.
  hideProgress();
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Progress;
  d->title = title;
  d->message = message;
  // A busy dialog has neither options nor a done callback. It ends through hideProgress(), and
  // top() passes over it when an answer is looked for.
  d->cancelable = false;
  open(std::move(d));
}

void SystemLayer::hideProgress() {
  // The size tells whether anything was removed. Hiding when no busy dialog is up sends no event
  // and leaves the nodes alone.
  const auto before = dialogs_.size();
  std::erase_if(dialogs_, [](const auto& d) { return d->kind == Dialog::Kind::Progress; });
  if (dialogs_.size() != before) {
    if (onEvent) onEvent("closed", {{"dialog", wire::jsonString("progress")}});
    rebuild();
  }
}

// Settles the bounds and the first moment before the dialog opens, so its "shown" event already
// carries values that can be picked.
void SystemLayer::pick(const platform::PickerRequest& request, platform::PickDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Picker;
  d->title = request.title;
  d->picker = request;
  d->options = {{request.okLabel, platform::OptionStyle::Positive}};
  d->cancelLabel = request.cancelLabel;
  // An impossible bound, such as month 13, is dropped and that side stays open.
  d->min = validMoment(request.min);
  d->max = validMoment(request.max);
  // Crossed bounds would leave no moment to pick. They shrink to min: with min 10 May and max 1
  // May, 10 May is the one choice.
  if (d->min && d->max && before(*d->max, *d->min)) d->max = d->min;
  // A missing or impossible preset starts the wheels at the host's current time; the clamp then
  // brings either one within the bounds.
  d->shown = validMoment(request.preset).value_or(host_.now());
  d->clamp();
  d->pickDone = std::move(done);
  open(std::move(d));
}

void SystemLayer::biometricPrompt(const std::string& title, const std::string& reason, std::function<void(bool)> done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Biometric;
  d->title = title;
  d->message = reason;
  // The order matters: done below reads position 1 as success.
  d->options = {{thai_ ? "สำเร็จ" : "Succeed", platform::OptionStyle::Positive},
                {thai_ ? "ไม่สำเร็จ" : "Fail", platform::OptionStyle::Destructive}};
  // Position 2 and a dismissal, position 0, both report false, so the caller cannot tell a failed
  // check from a cancelled one.
  d->done = [done = std::move(done)](int position) {
    if (done) done(position == 1);
  };
  open(std::move(d));
}

void SystemLayer::permissionPrompt(const std::string& text, std::function<void(bool)> done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Permission;
  d->title = text;
  // As with the biometric prompt, the first option has to be the one that grants.
  d->options = {{thai_ ? "อนุญาต" : "Allow", platform::OptionStyle::Positive},
                {thai_ ? "ไม่อนุญาต" : "Deny", platform::OptionStyle::Default}};
  // A dismissal counts as a denial, since any position but 1 gives false.
  d->done = [done = std::move(done)](int position) {
    if (done) done(position == 1);
  };
  open(std::move(d));
}

void SystemLayer::hideHapticMark() {
  if (!haptic_ || !haptic_->visible) return;
  // The running fade is ended along with the mark, so its end callback has nothing left to do on a
  // node that the next mark will use again.
  stage_.tweener().kill(*haptic_);
  haptic_->visible = false;
}

void SystemLayer::socialSheet(const std::string& service, const std::string& title, const std::string& message,
                              const std::vector<std::string>& accounts, platform::ChoiceDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Social;
  d->service = service;
  d->title = title;
  d->message = message;
  // The answer's position counts accounts in the given order, from 1. With no accounts the sheet
  // shows a line saying so and leaves cancel as the one answer.
  for (const std::string& a : accounts) d->options.push_back({a, platform::OptionStyle::Default});
  d->cancelLabel = "Cancel";
  d->done = std::move(done);
  open(std::move(d));
}

void SystemLayer::settingsPage(const std::string& app, bool notificationsOn, std::function<bool()> flip,
                               std::function<void()> back) {
  // The page takes the shape of a dialog with one option, the switch, and "Back" as its cancel.
  // Each flip closes this dialog and opens a new one, so a listener sees "answered" and then
  // "shown" for every flip.
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Settings;
  d->title = app;
  d->message = "Notifications";
  d->switchOn = notificationsOn;
  d->options = {{"Allow Notifications", platform::OptionStyle::Default}};
  d->cancelLabel = "Back";
  // Flipping the switch keeps the page open, as a settings page does.
  d->done = [this, app, flip = std::move(flip), back = std::move(back)](int position) mutable {
    // Going back is the one way out that does not open the page again.
    if (position == 0) {
      if (back) back();
      return;
    }
    // flip returns the new state, and that is what the next page shows. Without a flip function
    // the switch shows off.
    const bool on = flip ? flip() : false;
    // The callbacks move on to the new page, which is why the lambda is mutable. This one is spent
    // afterwards, but a dialog is answered once. answer() keeps the old dialog, and with it these
    // captures, alive until this call returns.
    settingsPage(app, on, std::move(flip), std::move(back));
  };
  open(std::move(d));
}

void SystemLayer::cameraView(platform::ImagePtr sensor, platform::ChoiceDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Camera;
  d->title = "Camera";
  d->options = {{"Shutter", platform::OptionStyle::Default}};
  d->cancelLabel = thai_ ? "ยกเลิก" : "Cancel";
  // One picture for the viewfinder. It may be null, and the finder then stays black.
  d->pictures = {std::move(sensor)};
  d->done = std::move(done);
  open(std::move(d));
}

// The names make the options, and the thumbnails are matched to them by index. A name without a
// thumbnail still gets a cell that can be chosen, drawn plain grey.
void SystemLayer::libraryGrid(std::vector<platform::ImagePtr> thumbnails, const std::vector<std::string>& names,
                              platform::ChoiceDone done) {
  auto d = std::make_unique<Dialog>();
  d->kind = Dialog::Kind::Library;
  d->title = thai_ ? "รูปภาพ" : "Photos";
  for (const std::string& n : names) d->options.push_back({n, platform::OptionStyle::Default});
  d->cancelLabel = thai_ ? "ยกเลิก" : "Cancel";
  d->pictures = std::move(thumbnails);
  d->done = std::move(done);
  open(std::move(d));
}

// A banner is not a dialog: it is not in dialogs_, so choose(), cancel() and hasOpen() take no
// notice of it. One node serves all banners, and a new one replaces the one on show.
void SystemLayer::banner(const std::string& app, const std::string& text, std::function<void()> tapped) {
  if (!banner_) return;
  ui::Node& b = *banner_;
  // Without this, the fade of the banner before would go on and hide the new one early.
  stage_.tweener().kill(b);
  b.clearContent();
  b.touchable = static_cast<bool>(tapped);
  // The node is reused, so the handlers of the last banner must go; otherwise a banner without an
  // action would keep the old one.
  b.onPress = nullptr;
  b.onRelease = nullptr;
  if (tapped) {
    b.onPress = [this](ui::PointerEvent&) { pressed_ = "banner"; };
    b.onRelease = [this, &b, tapped = std::move(tapped)](ui::PointerEvent&) {
      // A tap counts when the press began on the banner and nothing has cleared or replaced
      // pressed_ since, as answering a dialog does.
      if (pressed_ != "banner") return;
      pressed_.clear();
      stage_.tweener().kill(b);
      b.visible = false;
      b.touchable = false;
      if (onEvent) onEvent("answered", {{"dialog", wire::jsonString("banner")}});
      stage_.markDirty();
      // Runs last, when the banner is already hidden and its event sent, so whatever it opens
      // comes after the banner in the event order.
      tapped();
    };
  }
  const float u = static_cast<float>(u_);
  const float w = stage_.width();
  // Leaves 8 points at each side, up to a width of 400 points. A stage 375 points wide gives a
  // card of 359 starting at 8; one of 768 gives 400 starting at 184.
  const float pw = std::min(w - 16 * u, 400 * u), x0 = (w - pw) / 2, pad = 12 * u;
  const float textH = textHeight(text, pw - 2 * pad, 15 * u, ui::FontRole::Regular);
  // Padding, the 18 point app row, a gap of 4 and the text, then padding again: 46 points plus the
  // text. The text's offset of 22 points below is the same 18 and 4.
  const float ph = pad + 18 * u + 4 * u + textH + pad;
  const float y0 = 44 * u;
  // The shadow: the same shape, faint and two points lower, added first so that the card covers
  // it.
  b.addRect({x0, y0 + 2 * u, pw, ph}, ui::Color::rgb(0x000000, 40), 16 * u);
  b.addRect({x0, y0, pw, ph}, ui::Color::rgb(0xFFFFFF, 245), 16 * u);
  b.addRect({x0 + pad, y0 + pad, 18 * u, 18 * u}, ui::Color::rgb(0xB53C3C), 4 * u);
  b.addText(app, {x0 + pad + 26 * u, y0 + pad, pw - 2 * pad - 26 * u, 18 * u}, 13 * u, kGrey, ui::Align::Left,
            ui::FontRole::Bold);
  if (ui::Text* t = addText(b, text, {x0 + pad, y0 + pad + 22 * u, pw - 2 * pad, textH}, 15 * u, kInk,
                            ui::FontRole::Regular, ui::Align::Left))
    t->body = true;
  b.visible = true;
  // The last fade may have left the alpha anywhere down to zero, so it is set back before a new
  // fade starts.
  b.alpha = 1;
  ui::Props fade;
  fade.alpha = 0.0f;
  // At the end the node is hidden as well as transparent, so a banner with an action does not stay
  // behind as an invisible thing to tap.
  stage_.tweener().to(b, 30, fade, ui::Ease::QuintIn, 240, [&b] { b.visible = false; });
  if (onEvent) onEvent("shown", {{"dialog", wire::jsonString("banner")}, {"message", wire::jsonString(text)}});
  keepOnTop();
  stage_.markDirty();
}

void SystemLayer::hapticMark(const std::string& kind) {
  if (!haptic_) return;
  ui::Node& h = *haptic_;
  // As with the banner, a mark that comes while the last one is fading starts over instead of
  // being hidden by the old fade.
  stage_.tweener().kill(h);
  h.clearContent();
  const float w = static_cast<float>(stage_.width());
  const float size = static_cast<float>(12 * u_);
  const float pillW = static_cast<float>(90 * u_), pillH = static_cast<float>(24 * u_);
  const ui::Rect pill{(w - pillW) / 2, static_cast<float>(6 * u_), pillW, pillH};
  // A corner radius of half the height makes the ends of the pill round.
  h.addRect(pill, ui::Color::rgb(0x1C1C1E, 200), pillH / 2);
  h.addText(kind, pill, size, ui::Color::rgb(0xFFFFFF), ui::Align::Center, ui::FontRole::Bold);
  h.visible = true;
  h.alpha = 1;
  ui::Props fade;
  fade.alpha = 0.0f;
  stage_.tweener().to(h, 24, fade, ui::Ease::QuintIn, 6, [&h] { h.visible = false; });
  keepOnTop();
  stage_.markDirty();
}

// ---- Answers

SystemLayer::Dialog* SystemLayer::top() const {
  // Searched from the back, since the newest dialog is last. A busy dialog is passed over, so a
  // dialog under it can still be answered by a script. The pointer is good until that dialog is
  // answered.
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it) {
    if ((*it)->kind != Dialog::Kind::Progress) return it->get();
  }
  return nullptr;
}

// A busy dialog alone does not count as open, because it waits for no answer.
bool SystemLayer::hasOpen() const { return top() != nullptr; }

SystemLayer::Answer SystemLayer::choose(int position) {
  Dialog* d = top();
  if (!d) return Answer::NoDialog;
  // The cancel button has no position of its own. In an alert with two options and a cancel, 3
  // gives NoSuchOption although a third button is drawn; cancel() is the way to it.
  if (position < 1 || position > static_cast<int>(d->options.size())) return Answer::NoSuchOption;
  return answer(*d, position);
}

SystemLayer::Answer SystemLayer::cancel() {
  Dialog* d = top();
  if (!d) return Answer::NoDialog;
  // The option buttons and the cover do not pass through this test; they call answer() directly.
  if (!d->cancelable) return Answer::NotCancelable;
  return answer(*d, 0);
}

// Every answer ends here, from a finger or a script. The dialog leaves the list, the event goes
// out, the layer is redrawn, and then the caller's callback runs. Position 0 means dismissed;
// choose() has checked other positions against the options, and the buttons are made from them.
SystemLayer::Answer SystemLayer::answer(Dialog& dialog, int position) {
  auto it = std::find_if(dialogs_.begin(), dialogs_.end(), [&](const auto& p) { return p.get() == &dialog; });
  // A dialog that is no longer in the list sends no event and runs no callback.
  if (it == dialogs_.end()) return Answer::NoDialog;
  // Ownership moves out of the list first: the rebuild below draws without this dialog, yet it
  // lives until the end of this function, as the event and the callback still read it.
  std::unique_ptr<Dialog> d = std::move(*it);
  dialogs_.erase(it);
  // Forgets a press in progress, so that its release does not count for a button of the same name,
  // such as "opt1", in the next dialog.
  pressed_.clear();
  EventMembers m = {{"dialog", wire::jsonString(d->kindName())}, {"title", wire::jsonString(d->title)}};
  if (position > 0) {
    m.emplace_back("position", wire::jsonNumber(position));
    m.emplace_back("label", wire::jsonString(d->options[position - 1].label));
  } else {
    m.emplace_back("cancel", "true");
  }
  if (d->kind == Dialog::Kind::Picker && position > 0)
    m.emplace_back("moment", wire::jsonString(momentText(d->shown, 0)));
  // Sent before the callback, so "answered" for this dialog comes ahead of "shown" for one that
  // the callback opens.
  if (onEvent) onEvent("answered", m);
  rebuild();
  // The answer may open the next dialog, so the layer is settled before it runs.
  host_.deliver([&] {
    // This lambda refers to locals of answer(), so deliver() has to run it before it returns and
    // must not keep it for later.
    if (d->kind == Dialog::Kind::Picker) {
      if (!d->pickDone) return;
      // An empty moment tells the caller that the picker was dismissed.
      if (position == 0) return d->pickDone(std::nullopt);
      d->pickDone(d->shown);
    } else if (d->done) {
      d->done(position);
    }
  });
  return Answer::Done;
}

// Moves one wheel: by is 1 from the arrow above the value and -1 from the one below. A larger unit
// carries along with a smaller one, as the moment is moved as a whole. An unknown column changes
// nothing but still clamps and redraws.
void SystemLayer::step(Dialog& d, const std::string& column, int by) {
  // A day step keeps the time and crosses the month's end: 31 January plus one day is 1 February.
  // Month and year steps go through addMonths instead, because their length in minutes varies.
  if (column == "day") d.shown = momentAt(minutesOf(d.shown) + 1440LL * by);
  if (column == "month") d.shown = addMonths(d.shown, by);
  if (column == "year") d.shown = addMonths(d.shown, 12 * by);
  if (column == "hour") d.shown = momentAt(minutesOf(d.shown) + 60LL * by);
  if (column == "minute") d.shown = momentAt(minutesOf(d.shown) + by);
  // Takes the date of now and keeps the hour and minute on the wheels; by is not used.
  if (column == "today") {
    const platform::Moment now = host_.now();
    d.shown.year = now.year;
    d.shown.month = now.month;
    d.shown.day = now.day;
  }
  // A step past a bound stops on it. With a max of 15 June, one month on from 10 June gives 10
  // July, which comes back to 15 June.
  d.clamp();
  rebuild();
}

// ---- Description

SystemLayer::EventMembers SystemLayer::members(const Dialog& d) const {
  // Serves both the "shown" event and describeJson(), so the two agree. Each value is ready JSON
  // text: strings go through jsonString, while true, false and null are put in bare.
  std::vector<std::string> labels, styles;
  for (const auto& o : d.options) {
    labels.push_back(o.label);
    styles.push_back(styleName(o.style));
  }
  // "dialog" has to stay first, because describeJson() renames the first member.
  EventMembers m = {{"dialog", wire::jsonString(d.kindName())},
                    {"title", wire::jsonString(d.title)},
                    {"message", wire::jsonString(d.message)},
                    {"options", wire::jsonList(labels)},
                    {"styles", wire::jsonList(styles)},
                    {"cancel", wire::jsonString(d.cancelLabel)},
                    {"cancelable", d.cancelable ? "true" : "false"}};
  if (d.kind == Dialog::Kind::Picker) {
    // The Buddhist year is 543 ahead, so for 2024 "shown" gives 2567 as the person reads it, while
    // "moment", "min" and "max" stay Gregorian.
    const int era = d.picker.buddhistEra ? 543 : 0;
    const char* mode = d.picker.mode == platform::PickerMode::Date   ? "date"
                       : d.picker.mode == platform::PickerMode::Time ? "time"
                                                                     : "datetime";
    m.emplace_back("mode", wire::jsonString(mode));
    m.emplace_back("shown", wire::jsonString(momentText(d.shown, era)));
    m.emplace_back("moment", wire::jsonString(momentText(d.shown, 0)));
    m.emplace_back("min", d.min ? wire::jsonString(momentText(*d.min, 0)) : "null");
    m.emplace_back("max", d.max ? wire::jsonString(momentText(*d.max, 0)) : "null");
    m.emplace_back("buddhistEra", d.picker.buddhistEra ? "true" : "false");
  }
  if (d.kind == Dialog::Kind::Social) m.emplace_back("service", wire::jsonString(d.service));
  if (d.kind == Dialog::Kind::Settings) m.emplace_back("switch", d.switchOn ? "true" : "false");
  return m;
}

std::string SystemLayer::describeJson() const {
  // Prefers the dialog that can be answered, even when a busy dialog was opened after it.
  Dialog* d = top();
  if (!d && !dialogs_.empty()) d = dialogs_.back().get();  // only a busy dialog is up
  if (!d) return "null";
  EventMembers m = members(*d);
  // The description calls its first member "kind" where the events call it "dialog"; the rest are
  // the same.
  m[0].first = "kind";
  return wire::jsonObject(m);
}

// ---- Drawing

float SystemLayer::textHeight(const std::string& text, float width, float size, ui::FontRole role) {
  // Empty text takes no height. The layouts test for this zero to leave out the gap between title
  // and message.
  if (text.empty()) return 0;
  ui::Text t;
  t.text = text;
  t.size = size;
  t.role = role;
  t.wrap = true;
  // Only the width limits the text; the height is what the measuring is to find.
  t.box = {0, 0, width, 0};
  return host_.measure(t).height;
}

ui::Text* SystemLayer::addText(ui::Node& n, const std::string& text, ui::Rect box, float size, ui::Color color,
                               ui::FontRole role, ui::Align align) {
  // Returns null for empty text, so a caller must test the result before it sets anything on it.
  if (text.empty()) return nullptr;
  ui::Text& t = n.addText(text, box, size, color, align, role);
  t.wrap = true;
  return &t;
}

float SystemLayer::labelWidth(const std::string& label, float size, ui::FontRole role) {
  // The label's width at full size with no box given, which tells buildCentred whether two buttons
  // can share a row.
  ui::Text t;
  t.text = label;
  t.size = size;
  t.role = role;
  return host_.measure(t).width;
}

SystemLayer::LabelFit SystemLayer::fitLabel(const std::string& label, float width, float size, ui::FontRole role) {
  // With no text the height is 0, so rows sized from it fall back to their usual height.
  if (label.empty()) return {size, false, 0};
  ui::Text t;
  t.text = label;
  t.role = role;
  t.size = size;
  const TextSize natural = host_.measure(t);
  // The common case: the label fits as it is and keeps its full size.
  if (natural.width <= width) return {size, false, natural.height};
  // Fonts come in whole pixel sizes: from the size the width asks for, down a pixel at a time.
  const float least = size * kLabelLeast;
  // Width grows roughly with size, so the search starts near the answer. For size 20, room for 150
  // and a natural width of 180, it tries 16 and then 15, the least allowed. The measuring at each
  // step is needed because the real width need not shrink in exact proportion.
  for (float s = std::floor(size * width / natural.width); s >= least; s -= 1) {
    t.size = s;
    const TextSize m = host_.measure(t);
    if (m.width <= width) return {s, false, m.height};
  }
  // Still too wide at the least size, so the label wraps there, and the height returned covers all
  // its lines for the caller to make the row taller.
  return {least, true, textHeight(label, width, least, role)};
}

// Makes the node, its touch area and its fitted label. The name does double duty: it finds the
// node and it is what pressed_ holds between press and release.
ui::Node& SystemLayer::button(ui::Node& parent, const std::string& name, const std::string& label, ui::Rect box,
                              ui::Color color, bool bold, float size, std::function<void()> action) {
  ui::Node& b = parent.addNode(name);
  // Must stay the first content: it is the area that takes the touch, and onPress colours
  // content[0]. Callers that draw more on the button add it after this.
  b.addRect(box, ui::Color::rgb(0xFFFFFF, 0));
  const ui::FontRole role = bold ? ui::FontRole::Bold : ui::FontRole::Regular;
  const float inset = static_cast<float>(kLabelInset * u_);
  const ui::Rect labelBox{box.x + inset, box.y, std::max(0.0f, box.w - 2 * inset), box.h};
  const LabelFit fit = fitLabel(label, labelBox.w, size, role);
  b.addText(label, labelBox, fit.size, color, ui::Align::Center, role).wrap = fit.wrap;
  b.onPress = [this, name, &b](ui::PointerEvent&) {
    pressed_ = name;
    std::get<ui::Shape>(b.content[0]).fill = kPressed;
    stage_.markDirty();
  };
  // The name is compared before pressed_ is cleared, and cleared before the action runs, because
  // the action can open another dialog. The actions given here end in answer() or step(), which
  // redraw the layer and so remove the pressed colour.
  b.onRelease = [this, name, action = std::move(action)](ui::PointerEvent&) {
    const bool same = pressed_ == name;
    pressed_.clear();
    if (same) {
      action();
    } else {
      // A release that does not match its press runs no action, so the redraw that takes the
      // pressed colour off has to be asked for here.
      rebuild();
    }
  };
  return b;
}

// Places a node from outside in the layer, under the dialogs. It is recorded in views_ before the
// rebuild, which would otherwise remove it as an old dialog node. The layer's root owns it from
// here on.
ui::Node& SystemLayer::addView(std::unique_ptr<ui::Node> view) {
  ui::Node& v = root_->add(std::move(view));
  views_.push_back(&v);
  rebuild();
  return v;
}

void SystemLayer::removeView(ui::Node& view) {
  // The record goes before the node does, so that views_ holds no pointer to a removed node.
  std::erase(views_, &view);
  root_->remove(view);
  keepOnTop();
  stage_.markDirty();
}

// Draws the layer again from dialogs_, which is the one record of what is open. Nodes of dialogs
// keep no state between rebuilds, so a change is made in the Dialog and then drawn by calling
// this.
void SystemLayer::rebuild() {
  if (!root_) return;
  // Collected first and removed afterwards, since removing a node changes the list of children
  // being walked.
  std::vector<ui::Node*> old;
  for (const auto& c : root_->children()) {
    if (c.get() != haptic_ && c.get() != banner_ && std::find(views_.begin(), views_.end(), c.get()) == views_.end())
      old.push_back(c.get());
  }
  for (ui::Node* n : old) root_->remove(*n);
  // Drawn in the order of opening, so the newest dialog lies on top and its cover lies over the
  // older ones.
  for (auto& d : dialogs_) root_->add(build(*d));
  // The dialogs were added last, so the banner is lifted above them, and then the haptic mark
  // above the banner.
  if (banner_) root_->moveToTop(*banner_);
  if (haptic_) root_->moveToTop(*haptic_);
  keepOnTop();
  stage_.markDirty();
}

std::unique_ptr<ui::Node> SystemLayer::build(Dialog& d) {
  auto n = std::make_unique<ui::Node>(d.kindName());
  const float w = stage_.width(), h = stage_.height();
  n->addRect({0, 0, w, h}, kDim);
  // The cover takes every touch meant for the app; a tap on it dismisses a sheet.
  n->onPress = [this](ui::PointerEvent&) { pressed_ = "cover"; };
  // The handler keeps the plain address. It is good as long as this node is in use, because a
  // dialog that leaves the list takes its nodes with it in the next rebuild.
  Dialog* dp = &d;
  n->onRelease = [this, dp](ui::PointerEvent&) {
    // Both press and release must be on the cover; a finger that went down on a button and slid
    // off it does not dismiss the sheet.
    const bool onCover = pressed_ == "cover";
    pressed_.clear();
    if (onCover && dp->kind == Dialog::Kind::ActionSheet) answer(*dp, 0);
  };
  if (d.kind == Dialog::Kind::ActionSheet) {
    buildSheet(d, *n);
  } else if (d.kind == Dialog::Kind::Picker) {
    buildPicker(d, *n);
  } else if (d.kind == Dialog::Kind::Social) {
    buildSocial(d, *n);
  } else if (d.kind == Dialog::Kind::Settings) {
    buildSettings(d, *n);
  } else if (d.kind == Dialog::Kind::Camera) {
    buildCamera(d, *n);
  } else if (d.kind == Dialog::Kind::Library) {
    buildLibrary(d, *n);
  } else {
    // Alerts, option alerts, busy dialogs, biometric and permission prompts share the centred
    // panel.
    buildCentred(d, *n);
  }
  return n;
}

// Measures everything first, since the panel is centred by its full height, then draws from the
// top down. The sums for bodyH and the steps of y have to match, or text and buttons drift apart.
void SystemLayer::buildCentred(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  // 270 points wide, or 85 percent of the stage where that is narrower.
  const float pw = std::min(270 * u, W * 0.85f);
  const float pad = 16 * u, inner = pw - 2 * pad;
  const bool bio = d.kind == Dialog::Kind::Biometric;
  const float glyph = bio ? 64 * u : 0;
  // The message is the dialog's reading text: body size.
  const float titleSize = 17 * u, messageSize = 15 * u;
  const float th = textHeight(d.title, inner, titleSize, ui::FontRole::Bold);
  const float mh = textHeight(d.message, inner, messageSize, ui::FontRole::Regular);
  const bool spinner = d.kind == Dialog::Kind::Progress;
  const float spinH = spinner ? 44 * u : 0;
  // The 4 point gap counts when there are both a title and a message. An alert with both is 16 +
  // title + 4 + message + 16 points high above its buttons.
  const float bodyH = pad + glyph + (glyph > 0 ? 8 * u : 0) + th + (th > 0 && mh > 0 ? 4 * u : 0) + mh + spinH + pad;

  std::vector<std::pair<std::string, platform::DialogOption>> buttons;
  for (size_t i = 0; i < d.options.size(); ++i) buttons.push_back({"opt" + std::to_string(i + 1), d.options[i]});
  // Of the centred dialogs, the option alert alone draws its cancel as an extra button, after the
  // options. The prompts can be cancelled by a script but show no button for it.
  if (d.kind == Dialog::Kind::OptionAlert && d.cancelable)
    buttons.push_back({"cancel", {d.cancelLabel, platform::OptionStyle::Cancel}});
  const float bh = kRow * u, labelSize = 17 * u, inset = kLabelInset * u;
  auto isBold = [](const platform::DialogOption& o) {
    return o.style == platform::OptionStyle::Cancel || o.style == platform::OptionStyle::Positive;
  };
  auto roleOf = [&](const platform::DialogOption& o) { return isBold(o) ? ui::FontRole::Bold : ui::FontRole::Regular; };
  // Two buttons share a row only when both labels fit their halves at full size; stacked,
  // each row is as tall as its (shrunk or wrapped) label needs.
  bool sideBySide = buttons.size() == 2;
  for (const auto& [name, option] : buttons) {
    // Each half gives up an inset at both sides, as button() does. In a panel of 270 points that
    // leaves 135 - 16 = 119 points for each label.
    if (labelWidth(option.label, labelSize, roleOf(option)) > pw / 2 - 2 * inset) sideBySide = false;
  }
  std::vector<float> rowH;
  for (const auto& [name, option] : buttons) {
    // Uses the same width, size and role as button() does for a full row, so the height reserved
    // here is that of the label drawn later.
    const LabelFit fit = fitLabel(option.label, pw - 2 * inset, labelSize, roleOf(option));
    // 48 points, or the label and 8 points above and below it: a wrapped label 40 points high gets
    // a row of 56.
    rowH.push_back(sideBySide ? bh : std::max(bh, fit.height + 2 * kLabelPad * u));
  }
  const float buttonsH = sideBySide ? bh : std::accumulate(rowH.begin(), rowH.end(), 0.0f);
  const float ph = bodyH + buttonsH;
  const float x0 = (W - pw) / 2, y0 = (H - ph) / 2;

  ui::Node& panel = n.addNode("panel");
  panel.addRect({x0, y0, pw, ph}, kPanel, 14 * u);
  float y = y0 + pad;
  if (bio) {
    const float gx = x0 + (pw - glyph) / 2;
    // The title picks the picture: exactly "Face ID" draws the face, and any other title the
    // fingerprint.
    if (d.title == "Face ID") {
      // A face in a frame.
      ui::Shape& frame = panel.addRect({gx, y, glyph, glyph}, ui::Color::rgb(0, 0), 14 * u);
      frame.stroke = kBlue;
      frame.strokeWidth = 3 * u;
      panel.addEllipse({gx + glyph * 0.3f, y + glyph * 0.35f, 5 * u, 5 * u}, kBlue);
      panel.addEllipse({gx + glyph * 0.7f - 5 * u, y + glyph * 0.35f, 5 * u, 5 * u}, kBlue);
      panel.addRect({gx + glyph * 0.35f, y + glyph * 0.68f, glyph * 0.3f, 3 * u}, kBlue, 1.5f * u);
    } else {
      // A fingerprint: ridges as rings opened at the foot.
      const float cx = gx + glyph / 2, cy = y + glyph / 2;
      for (int i = 0; i < 4; ++i) {
        // Four rings, each inside the last, with radii from 0.36 of the glyph down to 0.105, and a
        // quarter taller than wide.
        const float rx = glyph * (0.36f - 0.085f * static_cast<float>(i)), ry = rx * 1.25f;
        ui::Shape& ridge = panel.addEllipse({cx - rx, cy - ry, 2 * rx, 2 * ry}, ui::Color::rgb(0, 0));
        ridge.stroke = kBlue;
        ridge.strokeWidth = 3 * u;
      }
      // Painted over the rings in the panel's own colour, which is what opens them at the foot.
      panel.addRect({cx - glyph * 0.06f, cy, glyph * 0.12f, glyph * 0.5f}, kPanel);
    }
    y += glyph + 8 * u;
  }
  addText(panel, d.title, {x0 + pad, y, inner, th}, titleSize, kInk, ui::FontRole::Bold);
  y += th + (th > 0 && mh > 0 ? 4 * u : 0);
  if (ui::Text* t = addText(panel, d.message, {x0 + pad, y, inner, mh}, messageSize, kInk, ui::FontRole::Regular))
    t->body = true;
  y += mh;
  if (spinner) {
    ui::Node& s = panel.addNode("spinner");
    // The node sits at the spinner's centre and the spokes are drawn around its origin, so turning
    // the node turns them in place.
    s.x = x0 + pw / 2;
    s.y = y + spinH / 2;
    for (int i = 0; i < 12; ++i) {
      ui::Node& spoke = s.addNode("spoke" + std::to_string(i));
      // Twelve spokes of 30 degrees fill the circle. Their alpha climbs from 40 to 40 + 17 * 11 =
      // 227, which still fits a byte and gives the fading tail.
      spoke.rotation = 30.0f * i;
      spoke.addRect({-1.5f * u, -12 * u, 3 * u, 7 * u},
                    ui::Color::rgb(0x8E8E93, static_cast<std::uint8_t>(40 + 17 * i)), 1.5f * u);
    }
    spin(s);
  }

  float by = y0 + bodyH;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const auto& [name, option] = buttons[i];
    ui::Rect box = sideBySide ? ui::Rect{x0 + (i == 0 ? 0 : pw / 2), by, pw / 2, bh} : ui::Rect{x0, by, pw, rowH[i]};
    panel.addRect({x0, box.y, pw, std::max(1.0f, 0.5f * u)}, kLine);
    if (sideBySide && i == 1) panel.addRect({x0 + pw / 2, by, std::max(1.0f, 0.5f * u), bh}, kLine);
    const ui::Color color = option.style == platform::OptionStyle::Destructive ? kRed : kBlue;
    const int position = static_cast<int>(i) + 1;
    Dialog* dp = &d;
    // The cancel button comes after the options, so its counted position is one past them; its
    // name turns that into 0, a dismissal.
    button(n, name, option.label, box, color, isBold(option), labelSize,
           [this, dp, name = name, position] { answer(*dp, name == "cancel" ? 0 : position); });
    if (!sideBySide) by += rowH[i];
  }
}

// Builds upwards from the bottom of the stage: the cancel button, a margin, then one panel with
// the head and all the options. Heights are therefore settled before anything is drawn.
void SystemLayer::buildSheet(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  const float margin = 8 * u;
  const float pw = std::min(W - 2 * margin, 400 * u);
  const float x0 = (W - pw) / 2;
  const float pad = 14 * u, inner = pw - 2 * pad;
  const float radius = 14 * u, labelSize = 20 * u, labelW = pw - 2 * kLabelInset * u;
  // A row is as tall as its (shrunk or wrapped) label needs, never under the usual height.
  auto rowFor = [&](const std::string& label, ui::FontRole role) {
    // fitLabel gets the width that button() leaves for a label, so the row suits the text as
    // drawn. The least height is 57 points.
    return std::max(57 * u, fitLabel(label, labelW, labelSize, role).height + 2 * kLabelPad * u);
  };
  const float th = textHeight(d.title, inner, 13 * u, ui::FontRole::Bold);
  const float mh = textHeight(d.message, inner, 15 * u, ui::FontRole::Regular);
  // With neither title nor message there is no head at all, not even its padding.
  const float headH = th + mh > 0 ? pad + th + (th > 0 && mh > 0 ? 4 * u : 0) + mh + pad : 0;
  std::vector<float> rowH;
  float groupH = headH;
  for (const auto& option : d.options) {
    rowH.push_back(rowFor(
        option.label, option.style == platform::OptionStyle::Positive ? ui::FontRole::Bold : ui::FontRole::Regular));
    groupH += rowH.back();
  }
  // A sheet with an empty cancel label has no cancel button (a tap on the cover still
  // dismisses it), as a phone's sheet draws no empty button.
  const bool cancelButton = !d.cancelLabel.empty();
  const float cancelH = cancelButton ? rowFor(d.cancelLabel, ui::FontRole::Bold) : 0;
  const float bottom = H - 20 * u;
  const float cancelY = bottom - cancelH;
  // With H at 800 points, a cancel row of 57 and a group of 200, cancelY is 780 - 57 = 723 and the
  // group starts at 723 - 8 - 200 = 515.
  const float y0 = cancelY - (cancelButton ? margin : 0) - groupH;

  ui::Node& panel = n.addNode("panel");
  panel.addRect({x0, y0, pw, groupH}, kPanel, radius);
  if (cancelButton) panel.addRect({x0, cancelY, pw, cancelH}, ui::Color::rgb(0xFFFFFF), radius);
  float y = y0 + pad;
  addText(panel, d.title, {x0 + pad, y, inner, th}, 13 * u, kGrey, ui::FontRole::Bold);
  y += th + (th > 0 && mh > 0 ? 4 * u : 0);
  if (ui::Text* t = addText(panel, d.message, {x0 + pad, y, inner, mh}, 15 * u, kGrey, ui::FontRole::Regular))
    t->body = true;
  float ry = y0 + headH;
  for (size_t i = 0; i < d.options.size(); ++i) {
    const auto& option = d.options[i];
    // A line parts each row from what is above it. The first row of a sheet without a head has
    // nothing above it and gets none.
    if (i > 0 || headH > 0) panel.addRect({x0, ry, pw, std::max(1.0f, 0.5f * u)}, kLine);
    const ui::Color color = option.style == platform::OptionStyle::Destructive ? kRed : kBlue;
    const int position = static_cast<int>(i) + 1;
    Dialog* dp = &d;
    button(n, "opt" + std::to_string(position), option.label, {x0, ry, pw, rowH[i]}, color,
           option.style == platform::OptionStyle::Positive, labelSize, [this, dp, position] { answer(*dp, position); });
    ry += rowH[i];
  }
  if (!cancelButton) return;
  Dialog* dp = &d;
  button(n, "cancel", d.cancelLabel, {x0, cancelY, pw, cancelH}, kBlue, true, labelSize,
         [this, dp] { answer(*dp, 0); });
}

void SystemLayer::buildPicker(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  const float barH = kRow * u, wheelH = 200 * u;
  const float ph = barH + wheelH + 20 * u;
  const float y0 = H - ph;
  ui::Node& panel = n.addNode("panel");
  panel.addRect({0, y0, W, ph}, kPanel);
  panel.addRect({0, y0 + barH, W, std::max(1.0f, 0.5f * u)}, kLine);
  Dialog* dp = &d;
  // The two side buttons take at most a third each, so the middle keeps at least a third on a
  // narrow stage.
  const float side = std::min(120 * u, W / 3);
  button(n, "cancel", d.cancelLabel, {0, y0, side, barH}, kBlue, false, 17 * u, [this, dp] { answer(*dp, 0); });
  // pick() puts exactly one option in a picker, so options[0] is there and OK answers as position
  // 1.
  button(n, "ok", d.options[0].label, {W - side, y0, side, barH}, kBlue, true, 17 * u, [this, dp] { answer(*dp, 1); });
  // The "today" button takes the title's place, so a picker with a title does not have one.
  if (d.title.empty()) {
    button(n, "today", thai_ ? "วันนี้" : "Today", {side, y0, W - 2 * side, barH}, kBlue, false, 17 * u,
           [this, dp] { step(*dp, "today", 0); });
  } else {
    addText(panel, d.title, {side, y0, W - 2 * side, barH}, 15 * u, kInk, ui::FontRole::Bold);
  }

  const platform::Moment& shown = d.shown;
  const int era = d.picker.buddhistEra ? 543 : 0;
  std::vector<std::pair<std::string, std::string>> columns;
  // Date columns are left out in time mode and time columns in date mode; the third mode shows all
  // five. The names are those that step() compares with.
  if (d.picker.mode != platform::PickerMode::Time) {
    columns.push_back({"day", std::to_string(shown.day)});
    columns.push_back({"month", thai_ ? kMonthsTh[shown.month - 1] : kMonthsEn[shown.month - 1]});
    columns.push_back({"year", std::to_string(shown.year + era)});
  }
  if (d.picker.mode != platform::PickerMode::Date) {
    columns.push_back({"hour", two(shown.hour)});
    columns.push_back({"minute", two(shown.minute)});
  }
  // A column is at most 110 points wide. On 375 points, three columns get 110 each with 22.5 left
  // at either side, and five get 75 each with nothing left over.
  const float colW = std::min(W / columns.size(), 110 * u);
  const float left = (W - colW * columns.size()) / 2;
  const float midY = y0 + barH + wheelH / 2;
  panel.addRect({left, midY - 20 * u, colW * columns.size(), 40 * u}, ui::Color::rgb(0xE5E5EA), 8 * u);
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto& [name, value] = columns[i];
    const float cx = left + colW * i;
    ui::Node& col = n.addNode(name);
    col.addText(value, {cx, midY - 20 * u, colW, 40 * u}, 22 * u, kInk, ui::Align::Center, ui::FontRole::Regular);
    const float a = 9 * u;
    for (int dir : {-1, 1}) {
      // Each arrow's 48 point touch area is centred 58 points from the middle, so it begins 34
      // points out and stays clear of the 40 point value band.
      const float ay = dir < 0 ? midY - 58 * u : midY + 58 * u;
      ui::Node& arrow =
          button(col, name + (dir < 0 ? "Up" : "Down"), "", {cx, ay - kRow / 2 * u, colW, kRow * u}, kBlue, false,
                 12 * u, [this, dp, name = name, dir] { step(*dp, name, dir < 0 ? 1 : -1); });
      const float mx = cx + colW / 2;
      // The button was given an empty label; the triangle is added after its touch area, which
      // stays first for the pressed colour.
      arrow.addPolygon(dir < 0 ? std::vector<ui::Point>{{mx - a, ay + a / 2}, {mx + a, ay + a / 2}, {mx, ay - a / 2}}
                               : std::vector<ui::Point>{{mx - a, ay - a / 2}, {mx + a, ay - a / 2}, {mx, ay + a / 2}},
                       kGrey);
    }
  }
}

void SystemLayer::buildSocial(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  // Each service's sheet in a neutral look of its own colour; no service artwork.
  const bool line = d.service == "line";
  const ui::Color accent = line ? ui::Color::rgb(0x06A94D) : ui::Color::rgb(0x1864D8);
  const float pw = std::min(W, 430 * u), x0 = (W - pw) / 2;
  const float pad = 20 * u, inner = pw - 2 * pad;
  const float bandH = 64 * u, rowH = 64 * u, cancelH = 50 * u;
  const float mh = textHeight(d.message, inner, 15 * u, ui::FontRole::Regular);
  // No accounts still takes the height of one row, for the line that says so.
  const float rows = static_cast<float>(std::max<size_t>(d.options.size(), 1));
  // A phone shows the sheet from near the top to the bottom; a tablet a card of its own
  // height in the middle of the screen.
  const bool tablet = W / u > 600;
  const float cardH = bandH + pad + mh + pad + rows * rowH + 2 * pad + cancelH + pad;
  const float y0 = tablet ? std::max(40 * u, (H - cardH) / 2) : std::max(H * 0.12f, 40 * u);
  // On a phone the panel runs 20 points past the bottom, which puts its lower rounded corners off
  // the stage.
  const float bottom = tablet ? y0 + cardH : H + 20 * u;
  ui::Node& panel = n.addNode("panel");
  panel.addRect({x0, y0, pw, bottom - y0}, ui::Color::rgb(0xFFFFFF), 14 * u);
  panel.addRect({x0, y0, pw, bandH}, accent, 14 * u);
  // A square strip over the lower part of the band covers its rounded bottom corners, so the
  // colour meets the white in a straight edge.
  panel.addRect({x0, y0 + bandH - 14 * u, pw, 14 * u}, accent);
  addText(panel, d.title, {x0 + pad, y0, inner, bandH}, 20 * u, ui::Color::rgb(0xFFFFFF), ui::FontRole::Bold);
  float y = y0 + bandH + pad;
  if (ui::Text* t = addText(panel, d.message, {x0 + pad, y, inner, mh}, 15 * u, kGrey, ui::FontRole::Regular))
    t->body = true;
  y += mh + pad;
  if (d.options.empty()) {
    addText(panel, "No account on this device", {x0 + pad, y, inner, rowH}, 15 * u, kGrey, ui::FontRole::Regular);
    y += rowH;
  }
  Dialog* dp = &d;
  for (size_t i = 0; i < d.options.size(); ++i) {
    const std::string& name = d.options[i].label;
    panel.addRect({x0 + pad, y, inner, std::max(1.0f, 0.5f * u)}, kLine);
    const int position = static_cast<int>(i) + 1;
    // The label is left empty because the row draws its own: a disc with the initial and the
    // account's name. They are added to the button after its touch area, so the whole row can be
    // tapped.
    ui::Node& b = button(n, "opt" + std::to_string(position), "", {x0, y, pw, rowH}, kInk, false, 17 * u,
                         [this, dp, position] { answer(*dp, position); });
    const float av = 40 * u;
    b.addEllipse({x0 + pad, y + (rowH - av) / 2, av, av}, accent);
    // The initial: the first character of the name, a whole UTF-8 sequence.
    size_t len = name.empty() ? 0 : 1;
    while (len < name.size() && (static_cast<unsigned char>(name[len]) & 0xC0) == 0x80) ++len;
    b.addText(name.substr(0, len), {x0 + pad, y + (rowH - av) / 2, av, av}, 18 * u, ui::Color::rgb(0xFFFFFF),
              ui::Align::Center, ui::FontRole::Bold);
    b.addText("Continue as " + name, {x0 + pad + av + 12 * u, y, inner - av - 12 * u, rowH}, 17 * u, kInk,
              ui::Align::Left, ui::FontRole::Regular);
    y += rowH;
  }
  panel.addRect({x0 + pad, y, inner, std::max(1.0f, 0.5f * u)}, kLine);
  // On a phone the button keeps to the foot of the stage, 40 points up, unless the accounts reach
  // further down and push it lower. A tablet's card has its height made to measure, so there it
  // follows the rows.
  const float cy = tablet ? y + pad : std::max(y + pad, H - 40 * u - cancelH);
  panel.addRect({x0 + pad, cy, inner, cancelH}, ui::Color::rgb(0xE5E5EA), 10 * u);
  button(n, "cancel", d.cancelLabel, {x0 + pad, cy, inner, cancelH}, kInk, true, 17 * u,
         [this, dp] { answer(*dp, 0); });
}

void SystemLayer::buildSettings(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  ui::Node& page = n.addNode("panel");
  // An opaque page over the whole stage, so the dimmed cover made by build() does not show.
  page.addRect({0, 0, W, H}, ui::Color::rgb(0xF2F2F7));
  const float top = 44 * u, barH = kRow * u, pad = 16 * u;
  Dialog* dp = &d;
  button(n, "cancel", "‹ " + d.cancelLabel, {0, top, 110 * u, barH}, kBlue, false, 17 * u,
         [this, dp] { answer(*dp, 0); });
  addText(page, d.title, {W / 4, top, W / 2, barH}, 17 * u, kInk, ui::FontRole::Bold);
  float y = top + barH + 24 * u;
  page.addText(d.message, {pad + 4 * u, y, W - 2 * pad, 20 * u}, 13 * u, kGrey, ui::Align::Left, ui::FontRole::Regular);
  y += 26 * u;
  const float rowH = 48 * u;
  page.addRect({pad, y, W - 2 * pad, rowH}, ui::Color::rgb(0xFFFFFF), 10 * u);
  // The button is the whole row, not just the switch, and the label, switch and state text are
  // drawn on top of it.
  ui::Node& row =
      button(n, "opt1", "", {pad, y, W - 2 * pad, rowH}, kInk, false, 17 * u, [this, dp] { answer(*dp, 1); });
  row.addText(d.options[0].label, {2 * pad, y, W - 4 * pad - 60 * u, rowH}, 17 * u, kInk, ui::Align::Left,
              ui::FontRole::Regular);
  const float sw = 51 * u, sh = 31 * u, sx = W - 2 * pad - sw, sy = y + (rowH - sh) / 2;
  row.addRect({sx, sy, sw, sh}, d.switchOn ? ui::Color::rgb(0x34C759) : ui::Color::rgb(0xE5E5EA), sh / 2);
  const float knob = sh - 4 * u;
  // The knob is 31 - 4 = 27 points wide with 2 points around it. Off, it starts 2 points into the
  // switch; on, at 51 - 27 - 2 = 22.
  row.addEllipse({d.switchOn ? sx + sw - knob - 2 * u : sx + 2 * u, sy + 2 * u, knob, knob}, ui::Color::rgb(0xFFFFFF));
  row.addText(d.switchOn ? "On" : "Off", {sx - 60 * u, y, 52 * u, rowH}, 15 * u, kGrey, ui::Align::Right,
              ui::FontRole::Regular);
}

void SystemLayer::spin(ui::Node& spinner) {
  spinner.rotation = 0;
  ui::Props turn;
  turn.rotation = 360.0f;
  // Each full turn starts the next one. 360 degrees looks the same as 0, so the reset at the top
  // of spin() does not show.
  stage_.tweener().to(spinner, 60, turn, ui::Ease::Linear, 0, [this, &spinner] { spin(spinner); });
}

namespace {

// `picture` drawn to cover `box` (proportions kept), clipped by `clip`'s box.
void coverBox(ui::Node& clip, const platform::ImagePtr& picture, ui::Rect box) {
  // The mask is set even when there is no picture to draw, and it holds back what the scaled
  // picture has outside the box.
  auto mask = std::make_unique<ui::Node>("m");
  mask->addRect(box, ui::Color::rgb(0xFFFFFF));
  clip.setMask(std::move(mask));
  // Also keeps a zero width or height out of the divisions below.
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  const float pw = static_cast<float>(picture->width), ph = static_cast<float>(picture->height);
  // The larger of the two ratios fills the box both ways and lets the rest hang over evenly. A 400
  // by 400 picture in a box 100 wide and 200 high gets 0.5, so it is 200 wide and starts 50 to the
  // left of the box.
  const float s = std::max(box.w / pw, box.h / ph);
  clip.addBitmap(picture, {box.x + (box.w - pw * s) / 2, box.y + (box.h - ph * s) / 2, pw * s, ph * s}).smoothing =
      true;
}

}  // namespace

void SystemLayer::buildCamera(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  // Takes off the dimmed cover drawn by build() and puts solid black in its place; the handlers of
  // the node stay.
  n.clearContent();
  n.addRect({0, 0, W, H}, ui::Color::rgb(0x000000));
  // A phone's camera: the viewfinder between a top band and the shutter's band.
  const float top = 56 * u, band = 150 * u;
  ui::Node& finder = n.addNode("viewfinder");
  finder.touchable = false;
  // On a stage too short for both bands the finder's height stops at 0 instead of going negative.
  coverBox(finder, d.pictures.empty() ? nullptr : d.pictures.front(), {0, top, W, std::max(0.f, H - top - band)});
  addText(n, thai_ ? "รูปภาพ" : "PHOTO", {0, H - band, W, 30 * u}, 13 * u, ui::Color::rgb(0xFFCC00), ui::FontRole::Bold);
  Dialog* dp = &d;
  const float r = 36 * u, cx = W / 2, cy = H - band / 2 + 10 * u;
  // Made by hand instead of through button(), for its round shape. It keeps the name "opt1" and
  // the same press and release pairing, so it answers like any first option.
  ui::Node& shutter = n.addNode("opt1");
  shutter.addEllipse({cx - r - 6 * u, cy - r - 6 * u, 2 * r + 12 * u, 2 * r + 12 * u}, ui::Color::rgb(0xFFFFFF));
  shutter.addEllipse({cx - r - 3 * u, cy - r - 3 * u, 2 * r + 6 * u, 2 * r + 6 * u}, ui::Color::rgb(0x000000));
  shutter.addEllipse({cx - r, cy - r, 2 * r, 2 * r}, ui::Color::rgb(0xFFFFFF));
  shutter.onPress = [this](ui::PointerEvent&) { pressed_ = "opt1"; };
  shutter.onRelease = [this, dp](ui::PointerEvent&) {
    if (pressed_ == "opt1") answer(*dp, 1);
  };
  button(n, "cancel", d.cancelLabel, {16 * u, cy - kRow / 2 * u, 96 * u, kRow * u}, ui::Color::rgb(0xFFFFFF), false,
         17 * u, [this, dp] { answer(*dp, 0); });
  // Relies on button() having put its touch area first in the content.
  std::get<ui::Shape>(n.child("cancel")->content[0]).fill = ui::Color::rgb(0x000000, 0);
}

void SystemLayer::buildLibrary(Dialog& d, ui::Node& n) {
  const float u = static_cast<float>(u_);
  const float W = stage_.width(), H = stage_.height();
  const float top = std::max(H * 0.08f, 40 * u);
  ui::Node& panel = n.addNode("panel");
  // Runs 20 points past the bottom so that the lower rounded corners are out of sight.
  panel.addRect({0, top, W, H - top + 20 * u}, ui::Color::rgb(0xFFFFFF), 12 * u);
  const float barH = 52 * u;
  addText(panel, d.title, {0, top, W, barH}, 17 * u, kInk, ui::FontRole::Bold);
  Dialog* dp = &d;
  button(n, "cancel", d.cancelLabel, {8 * u, top + (barH - kRow * u) / 2, 90 * u, kRow * u}, kBlue, false, 17 * u,
         [this, dp] { answer(*dp, 0); });
  std::get<ui::Shape>(n.child("cancel")->content[0]).fill = ui::Color::rgb(0xFFFFFF, 0);
  // Square cells, four a row on a phone, more on a tablet, two points apart.
  const int columns = W / u > 600 ? 6 : 4;
  const float gap = 2 * u;
  // The gaps lie between the cells and not at the edges: four columns on 375 points give (375 - 3
  // * 2) / 4 = 92.25 points a cell.
  const float cell = (W - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  const float y0 = top + barH;
  if (d.options.empty()) {
    addText(panel, "No Photos", {0, y0 + 40 * u, W, 40 * u}, 17 * u, kGrey, ui::FontRole::Regular);
  }
  for (size_t i = 0; i < d.options.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    // Cells fill row by row. With four columns, index 5 is column 5 % 4 = 1 of row 5 / 4 = 1, so
    // it starts one cell and one gap in from the left and from the top.
    const float x = static_cast<float>(static_cast<int>(i) % columns) * (cell + gap);
    const float y = y0 + static_cast<float>(static_cast<int>(i) / columns) * (cell + gap);
    const std::string name = "opt" + std::to_string(position);
    ui::Node& c = n.addNode(name);
    c.addRect({x, y, cell, cell}, ui::Color::rgb(0xE5E5EA));
    ui::Node& pic = c.addNode("picture");
    // The picture lies over the cell but must not take its touches, as the handlers are on the
    // cell.
    pic.touchable = false;
    // A null picture, or fewer pictures than names, leaves the grey square showing.
    coverBox(pic, i < d.pictures.size() ? d.pictures[i] : nullptr, {x, y, cell, cell});
    c.onPress = [this, name](ui::PointerEvent&) { pressed_ = name; };
    c.onRelease = [this, dp, name, position](ui::PointerEvent&) {
      if (pressed_ == name) answer(*dp, position);
    };
  }
}

}  // namespace runtime
