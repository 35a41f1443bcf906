// Welcome: the first screen, the welcome pages and the sign-in button list.
#pragma once

#include "account/first_screen_art.h"
#include "platform/display/node.h"

namespace ui {
class Stage;
class Tweener;
}  // namespace ui

namespace kelo {

struct AppState;
class Operations;
class Layout;
class Overlays;

class WelcomePages {
 public:
  WelcomePages(AppState& state, Operations& ops, Layout& layout, Overlays& overlays, ui::Stage& stage,
               ui::Tweener& tween, ui::Node& firstscreen);

  // Shows the pages from page 1.
  void Welcome();
  // Shows the alternative panel over the sign-in buttons.
  void showAlternativePanel();
  // Start state of the first screen: pages and button list hidden, buttons clear, first dot current.
  void startState();

  // Swipes on the pages.
  void WelcomeDown(ui::PointerEvent& e);
  void WelcomeMove(ui::PointerEvent& e);
  void WelcomeUp(ui::PointerEvent& e);
  // The sign-in buttons; a release anywhere counts.
  void WelcomeBtnDown(ui::PointerEvent& e);
  void WelcomeBtnUp(ui::PointerEvent& e);
  // Registration without identity, after the skip warning.
  void SKIPDO();

  int Welcomese = -1;

  // The first screen's artwork (logo, pages, dots, button list, alternative panel).
  const account_art::FirstScreenParts parts;

 private:
  // Page p (0-based) comes to rest, or leaves to the right or to the left.
  void pageIn(int p);
  void pageOutRight(int p);
  void pageOutLeft(int p);
  void showDots();
  // Fits the pages between the logo and the button list.
  void fitPages();
  void fitToDevice();
  void showLanguage();

  AppState& state;
  Operations& ops;
  Layout& layout;
  Overlays& overlays;
  ui::Stage& stage;
  ui::Tweener& tween;
  bool moved_ = false;  // the finger moved the pages since the press
  float reading_ = 1;   // the reading text's size over its drawn size, for the device
};

}  // namespace kelo
