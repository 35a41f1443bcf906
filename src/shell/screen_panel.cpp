// Screen panels: artwork and movement of a screen's titled panel.
#include "shell/screen_panel.h"

#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/theme.h"
#include "shell/tween_props.h"

namespace kelo::screen_panel {
namespace {

// Draws a screen's white card with a title per language on its own face, leaves the node hidden,
// and later slides it down and hides it once the slide has ended.
constexpr float kHalfWidth = 500;
constexpr float kHeight = 2000;

void title(ui::Node& face, const std::string& text) {
  face.addText(text, {-kHalfWidth + 48, 36, 2 * kHalfWidth - 96, 96}, theme::kTitleSize, theme::kText, ui::Align::Left,
               ui::FontRole::Bold);
  face.addRect({-kHalfWidth + 48, 148, 2 * kHalfWidth - 96, 3}, theme::kDivider);
}

}  // namespace

// Shapes go in back to front: the two faint black rectangles, 12 and 4 units lower, show below the
// card as its shadow. English must be added first, since the order of adding makes it face 1.
void draw(ui::Node& screen, const std::string& en, const std::string& th) {
  const ui::Rect card{-kHalfWidth, 0, 2 * kHalfWidth, kHeight};
  screen.addRect({card.x, card.y + 12, card.w, card.h}, ui::Color::rgb(0x000000, 14), theme::kCornerRadius);
  screen.addRect({card.x, card.y + 4, card.w, card.h}, ui::Color::rgb(0x000000, 12), theme::kCornerRadius);
  screen.addRect(card, theme::kCard, theme::kCornerRadius);
  title(screen.addFace(), en);
  title(screen.addFace(), th);
  screen.visible = false;
}

void leave(const AppState& state, ui::Tweener& tween, const Layout& layout, ui::Node& screen) {
  if (!screen.visible) return;
  // An earlier tween would pull against the slide, so it goes first. The callback holds a
  // reference, so the node must still exist when the slide ends.
  tween.kill(screen);
  tween.to(screen, 60, To().y(layout.restLine() + state.H), ui::Ease::QuintOut, 0,
           [&screen] { screen.visible = false; });
}

}  // namespace kelo::screen_panel
