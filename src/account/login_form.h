// LoginForm: the password form of the account panel, its artwork and its handlers.
#pragma once

#include "platform/display/node.h"

namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

class Layout;
class Overlays;

class Login;

class LoginForm : public ui::Node {
 public:
  LoginForm(Layout& layout, Overlays& overlays, ui::Stage& stage, ui::Tweener& tween, Login& login);
  std::string_view className() const override { return "LoginForm"; }

  // Puts the form in its opening state (fields empty, placeholders shown, no warning, not
  // busy), in face `face` (1 English, 2 Thai), listening for the Enter key.
  void open(int face);
  // Shows the refused sign-in: the password emptied, the warning and its placeholder shown.
  void refused();
  // Clears the pressed highlights of both buttons.
  void clearButtons();
  void showBusy(bool on);

  // Press and release of button 1 (sign in) and 2 (cancel).
  void bdown(ui::PointerEvent& e);
  void bup(ui::PointerEvent& e);
  // Signs in when both fields hold text.
  void bupdo();
  // A key while a field has the focus; Enter signs in.
  void kdown(ui::Key key);
  // A field lost the focus: empty fields show their placeholders.
  void outfocus();
  void onfocusu();
  void onfocusp();
  // The eye: pressed shows the password, released masks it.
  void eyedo(ui::PointerEvent& e);
  void eyeout(ui::PointerEvent& e);

  // Listening for the Enter key (from opening until the panel is left).
  bool enterOn = false;

  ui::Node& txtu;
  ui::Node& txtp;
  ui::Node& phu;
  ui::Node& php;
  ui::Node& b1;
  ui::Node& b2;
  ui::Node& eye;
  ui::Node& warn;
  ui::Node& loading;

 private:
  void spin();
  // A press on a field: the focus-in that the press brought has already done the work.
  void fieldPressed(ui::Node& field);

  Layout& layout;
  Overlays& overlays;
  ui::Stage& stage_;
  ui::Tweener& tween;
  Login& login;
  int pressed_ = 0;                  // button held down, 0 none
  ui::Node* justFocused_ = nullptr;  // field that took the focus and has not been pressed since
};

}  // namespace kelo
