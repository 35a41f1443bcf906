// LoginForm: the password form of the account panel, its artwork and its handlers.
#include "account/login_form.h"

#include "account/login.h"

#include <algorithm>
#include <cmath>

#include "account/art_shapes.h"
#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

using ui::Align;
using ui::Color;
using ui::FontRole;
using ui::Rect;

constexpr Color kFieldFill = Color::rgb(0xF7F7F9);
// The fields and buttons are one press area high; no text is smaller than kLeastText.
constexpr float kRow = 132;
constexpr float kLeastText = 34;
// The card is laid out around the form's origin. Downwards: user field -236 to -104, password
// field -26 to 106, warning text 110 to 206, buttons 214 to 346 and 362 to 494, card edge 520. A
// taller row or warning has to fit these gaps.
constexpr Rect kCard{-460, -500, 920, 1020};
constexpr Rect kUserBox{-390, -236, 780, kRow};
constexpr Rect kPassBox{-390, -26, 780, kRow};
constexpr Rect kButton1{-390, 214, 780, kRow};
constexpr Rect kButton2{-390, 362, 780, kRow};
constexpr float kEyeX = 320;
constexpr float kEyeY = kPassBox.y + kRow / 2;

// The typed texts and the placeholders are body text; open() sizes them for the device.
ui::Node& fieldNode(ui::Node& form, const char* name, Rect box, bool masked) {
  ui::Node& n = form.addNode(name);
  ui::Text style;
  // A masked field gives up width for the eye: its text runs from -360 to 250, and the eye's press
  // square starts at 320 - 66 = 254.
  style.box = {box.x + 30, box.y, box.w - (masked ? 170 : 60), box.h};
  style.size = theme::kBodySize;
  style.color = theme::kText;
  n.makeField(style, masked);
  return art::body(n);
}

// Uses the same 30 unit inset as the typed text, so both start at the same x. open() restyles with
// this box too.
constexpr Rect placeholderBox(Rect field) { return {field.x + 30, field.y, field.w - 60, field.h}; }

ui::Node& placeholder(ui::Node& form, const char* name, Rect box, const char* en, const char* th) {
  ui::Node& n = form.addNode(name);
  account_art::addBilingual(n, en, th, placeholderBox(box), theme::kBodySize, theme::kTextMuted, Align::Left);
  n.touchable = false;  // presses reach the field under it
  return art::body(n);
}

ui::Node& highlightButton(ui::Node& form, const char* name, Rect r) {
  ui::Node& n = form.addNode(name);
  n.addRect(r, theme::kHighlight, r.h / 2);
  // Kept transparent rather than invisible, because this same node takes the button's presses;
  // bdown raises the alpha.
  n.alpha = 0;
  return n;
}

void drawEyeShape(ui::Node& face, bool open) {
  const Color c = open ? theme::kPrimary : theme::kTextMuted;
  face.addEllipse({-34, -20, 68, 40}, c);
  // Card-coloured ellipse 5 units smaller on each side, which leaves the first one showing as an
  // outline.
  face.addEllipse({-29, -15, 58, 30}, theme::kCard);
  face.addEllipse({-13, -13, 26, 26}, c);
  if (!open) face.addPolygon({{-34, 22}, {-28, 28}, {34, -22}, {28, -28}}, c);
}

ui::Node& eyeNode(ui::Node& form) {
  ui::Node& n = form.addNode("eye");
  n.x = kEyeX;
  n.y = kEyeY;
  // Transparent square one row wide, so that presses around the 68 by 40 drawing count as well.
  n.addRect({-kRow / 2, -kRow / 2, kRow, kRow}, Color::rgb(0xFFFFFF, 0));
  // The order matters: the first face is the closed eye and the second the open one, as setFace(1)
  // and setFace(2) expect.
  drawEyeShape(n.addFace(), false);
  drawEyeShape(n.addFace(), true);
  return n;
}

ui::Node& warningNode(ui::Node& form) {
  ui::Node& n = form.addNode("warn");
  // The mark is drawn outside the faces and so serves both languages; only the sentence differs.
  n.addEllipse({-390, 132, 44, 44}, theme::kBad);
  n.addText("!", {-390, 132, 44, 44}, kLeastText, theme::kOnPrimary, Align::Center, FontRole::Bold);
  const Rect box{-330, 110, 720, 96};
  account_art::addFaceText(n, 1, "Wrong username or password. Please try again.", box, kLeastText, theme::kBad,
                           Align::Left)
      .wrap = true;
  account_art::addFaceText(n, 2, "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาลองใหม่อีกครั้ง", box, kLeastText, theme::kBad, Align::Left)
      .wrap = true;
  n.touchable = false;
  return n;
}

ui::Node& busyNode(ui::Node& form) {
  ui::Node& n = form.addNode("loading");
  // The node's origin is the middle of the wheel, at (310, 280) inside button 1, so turning the
  // node spins the wheel in place.
  n.x = kButton1.right() - 80;
  n.y = kButton1.y + kButton1.h / 2;
  for (int i = 0; i < 12; ++i) {
    // Twelve blades 30 degrees apart, their opacity rising from 60 through 148 (i = 5) to 255 (i =
    // 11). `at` turns each corner of the upright blade by `a`.
    const float a = i * 3.14159265f / 6, cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float px, float py) { return ui::Point{px * cs - py * sn, px * sn + py * cs}; };
    n.addPolygon({at(-3, -28), at(3, -28), at(2, -12), at(-2, -12)},
                 Color::rgb(0xFFFFFF, static_cast<std::uint8_t>(60 + i * 195 / 11)));
  }
  n.touchable = false;
  return n;
}

// The card, the field frames and the button shapes; texts come in the faces.
void drawForm(ui::Node& form) {
  account_art::addCard(form, kCard, 40, theme::kCard);
  for (Rect box : {kUserBox, kPassBox}) {
    ui::Shape& frame = form.addRect(box, kFieldFill, 20);
    frame.stroke = theme::kDivider;
    frame.strokeWidth = 3;
  }
  // The shadow lies 4 units lower and is added before the button, which covers all but its lower
  // edge.
  form.addRect({kButton1.x, kButton1.y + 4, kButton1.w, kButton1.h}, theme::kShadow, kButton1.h / 2);
  form.addRect(kButton1, theme::kPrimary, kButton1.h / 2);
  ui::Shape& cancel = form.addRect(kButton2, theme::kCard, kButton2.h / 2);
  cancel.stroke = theme::kDivider;
  cancel.strokeWidth = 3;

  struct Texts {
    const char *title, *subtitle, *user, *pass, *signIn, *cancel;
  };
  const Texts faces[] = {
      {"Sign in", "Use the username and password from your school.", "Username", "Password", "Sign in", "Cancel"},
      {"เข้าสู่ระบบ", "ใช้ชื่อผู้ใช้และรหัสผ่านที่ได้รับจากโรงเรียน", "ชื่อผู้ใช้", "รหัสผ่าน", "เข้าสู่ระบบ", "ยกเลิก"}};
  // Entry 0 goes to face 1 and entry 1 to face 2, so the order of `faces` must match the face
  // numbers given to open().
  for (int f = 0; f < 2; ++f) {
    const Texts& t = faces[f];
    account_art::addFaceText(form, f + 1, t.title, {-400, -456, 800, 84}, theme::kTitleSize, theme::kText,
                             Align::Center, FontRole::Bold);
    account_art::addFaceText(form, f + 1, t.subtitle, {-420, -370, 840, 64}, kLeastText, theme::kTextMuted).wrap = true;
    account_art::addFaceText(form, f + 1, t.user, {-390, -296, 780, 54}, kLeastText, theme::kText, Align::Left,
                             FontRole::Bold);
    account_art::addFaceText(form, f + 1, t.pass, {-390, -86, 780, 54}, kLeastText, theme::kText, Align::Left,
                             FontRole::Bold);
    account_art::addFaceText(form, f + 1, t.signIn, kButton1, 42, theme::kOnPrimary, Align::Center, FontRole::Bold);
    account_art::addFaceText(form, f + 1, t.cancel, kButton2, theme::kBodySize, theme::kText);
  }
}

}  // namespace

// Members are initialised in the order of the header, node references first. The comma expression
// makes drawForm run before the first field exists, so the frames are added before the fields. The
// node builders must not use layout, overlays or the other stored references, which are set later.
LoginForm::LoginForm(Layout& shellLayout, Overlays& shellOverlays, ui::Stage& appStage, ui::Tweener& tweener,
                     Login& loginArea)
    : ui::Node("LoginForm"),
      txtu((drawForm(*this), fieldNode(*this, "txtu", kUserBox, false))),
      txtp(fieldNode(*this, "txtp", kPassBox, true)),
      phu(placeholder(*this, "phu", kUserBox, "Enter your username", "กรอกชื่อผู้ใช้")),
      php(placeholder(*this, "php", kPassBox, "Enter your password", "กรอกรหัสผ่าน")),
      b1(highlightButton(*this, "b1", kButton1)),
      b2(highlightButton(*this, "b2", kButton2)),
      eye(eyeNode(*this)),
      warn(warningNode(*this)),
      loading(busyNode(*this)),
      layout(shellLayout),
      overlays(shellOverlays),
      stage_(appStage),
      tween(tweener),
      login(loginArea) {
  b1.onPress = [this](ui::PointerEvent& e) { bdown(e); };
  b2.onPress = [this](ui::PointerEvent& e) { bdown(e); };
  eye.onPress = [this](ui::PointerEvent& e) { eyedo(e); };
  for (ui::Node* f : {&txtu, &txtp}) {
    ui::TextField& field = *f->field();
    field.onFocusIn = [this, f] {
      // Marks the field so that the press which brought the focus is not handled a second time in
      // fieldPressed.
      justFocused_ = f;
      f == &txtu ? onfocusu() : onfocusp();
    };
    field.onFocusOut = [this] {
      // Drops a mark no press has used up, as when the focus came without one; otherwise a later
      // press could be ignored.
      justFocused_ = nullptr;
      outfocus();
    };
    field.onKey = [this](ui::Key key) { kdown(key); };
    f->onPress = [this, f](ui::PointerEvent&) { fieldPressed(*f); };
  }
  warn.visible = false;
  loading.visible = false;
}

void LoginForm::open(int face) {
  // The smallest text and the rows brought up to the device's smallest type and press area.
  const float grow = std::max(layout.fit(kLeastText, theme::kMinPt), std::max(1.0f, layout.minTarget() / kRow));
  // `grow` is at least 1, so the form is never drawn smaller than designed. If the text needs 1.1
  // and minTarget() is 165, then 165 / 132 = 1.25 wins.
  scaleX = scaleY = grow;
  // What is typed, and the placeholders, read at body size on the grown form.
  const float reading = layout.pt(theme::kBodyPt) / grow;
  // The size was divided by `grow` because the form's scale multiplies it again: 60 wanted at
  // scale 1.25 is set as 48.
  txtu.field()->style.size = reading;
  txtp.field()->style.size = reading;
  for (auto [holder, box] : {std::pair{&phu, kUserBox}, std::pair{&php, kPassBox}}) {
    for (int f = 1; f <= holder->faceCount(); ++f) art::restyle(*holder->faceNode(f), placeholderBox(box), reading);
  }
  // The eye is left out: its faces mean closed and open, not languages.
  for (ui::Node* n : {static_cast<ui::Node*>(this), &phu, &php, &warn}) n->setFace(face);
  txtu.field()->text.clear();
  txtp.field()->text.clear();
  // Masks again even if the last opening ended with the password showing.
  txtp.field()->masked = true;
  eye.setFace(1);
  phu.visible = true;
  php.visible = true;
  clearButtons();
  showBusy(false);
  warn.visible = false;
  enterOn = true;
}

void LoginForm::refused() {
  // The user name stays and enterOn is untouched, so the user can retype the password and press
  // Enter.
  showBusy(false);
  warn.visible = true;
  php.visible = true;
}

void LoginForm::clearButtons() {
  b1.alpha = 0;
  b2.alpha = 0;
  // Asks for a redraw only when the form is on a stage; stage() can be null.
  if (ui::Stage* s = stage()) s->markDirty();
}

void LoginForm::showBusy(bool on) {
  loading.visible = on;
  if (on) {
    spin();
  } else {
    // Ends the running turn, which would otherwise start the next one from its callback.
    tween.kill(loading);
    loading.rotation = 0;
  }
}

void LoginForm::spin() {
  // A full turn looks the same as none, so going back from 360 to 0 between turns does not show.
  loading.rotation = 0;
  ui::Props turn;
  turn.rotation = 360;
  tween.to(loading, 60, turn, ui::Ease::Linear, 0, [this] {
    // The chain also ends by itself once the wheel is no longer shown, as after a successful
    // sign-in, where the panel slides away without showBusy(false).
    if (loading.shown()) spin();
  });
}

void LoginForm::bdown(ui::PointerEvent& e) {
  pressed_ = e.currentTarget == &b1 ? 1 : 2;
  overlays.Vibrate(0);
  (pressed_ == 1 ? b1 : b2).alpha = 0.2f;
  // Listens on the stage, so a release anywhere ends the press; bup does not look at its position.
  stage_.addReleaseListener(this, [this](ui::PointerEvent& up) { bup(up); });
}

void LoginForm::bup(ui::PointerEvent&) {
  stage_.removeReleaseListener(this);
  overlays.Vibrate(1);
  clearButtons();
  // Copied and cleared before acting, so a further release finds 0 and does nothing.
  const int which = pressed_;
  pressed_ = 0;
  if (which == 1) {
    bupdo();
  } else if (which == 2) {
    enterOn = false;
    // AccountOn put the cover up and AccountOff leaves it alone, so cancelling has to lift it
    // here.
    overlays.CoverAllOff();
    login.AccountOff();
  }
}

void LoginForm::bupdo() {
  const std::string& user = txtu.field()->text;
  const std::string& pwd = txtp.field()->text;
  // With either field empty nothing is sent, and neither the warning nor the busy wheel appears.
  if (user.empty() || pwd.empty()) return;
  showBusy(true);
  login.LoginAccount(user, pwd);
}

void LoginForm::kdown(ui::Key key) {
  // After the panel is left enterOn is false, so an Enter that still reaches a field sends
  // nothing.
  if (!enterOn || key != ui::Key::Enter) return;
  overlays.Vibrate(1);
  bupdo();
}

void LoginForm::outfocus() {
  // Both fields are checked whichever lost the focus; one that holds text keeps its placeholder
  // hidden.
  if (txtu.field()->text.empty()) phu.visible = true;
  if (txtp.field()->text.empty()) php.visible = true;
}

void LoginForm::onfocusu() {
  overlays.Vibrate(0);
  phu.visible = false;
  warn.visible = false;
}

void LoginForm::onfocusp() {
  overlays.Vibrate(0);
  php.visible = false;
  warn.visible = false;
}

void LoginForm::fieldPressed(ui::Node& field) {
  // A press on an unfocused field has already run onfocusu or onfocusp through the focus-in, so it
  // only clears the mark and vibrates once. A press on a field that kept the focus runs the
  // handler below, which hides the placeholder that refused() brought back.
  if (justFocused_ == &field) {
    justFocused_ = nullptr;
    return;
  }
  &field == &txtu ? onfocusu() : onfocusp();
}

void LoginForm::eyedo(ui::PointerEvent&) {
  overlays.Vibrate(0);
  eye.setFace(2);
  txtp.field()->masked = false;
  // Registered under &eye, while the buttons use the form itself, so removing one release listener
  // leaves the other in place.
  stage_.addReleaseListener(&eye, [this](ui::PointerEvent& up) { eyeout(up); });
}

void LoginForm::eyeout(ui::PointerEvent&) {
  stage_.removeReleaseListener(&eye);
  overlays.Vibrate(1);
  eye.setFace(1);
  // The password shows only while the eye is held; the release masks it wherever it happens.
  txtp.field()->masked = true;
}

}  // namespace kelo
