// Chrome artwork: background, bars, logo, top-bar buttons, menu buttons, drop-down menu, covers.
#pragma once

#include <string>
#include <string_view>

#include "platform/display/node.h"
#include "platform/timers.h"

namespace kelo::art {

// The side of the top bar's profile and scan buttons, in design units.
inline constexpr float kBarButtonSize = 125;
// The offline banner's width and its text size, in design units.
inline constexpr float kOfflineBannerWidth = 900;

inline constexpr float kLogoWordEnd = 256;

// Screen codes with a menu icon.
inline constexpr int kIconCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 100};

// Light grey page, face 1; content 100 x 100 at the origin, sized by the layout.
void drawBackground(ui::Node& bg);
// The offline banner: a red pill around its top centre with the crossed-out signal mark,
// face 1 English and face 2 Thai.
void drawOfflineBanner(ui::Node& bar);
// Black sheet, 100 x 100 at the origin, sized by the layout; dimmed by its opacity.
void drawCover(ui::Node& cover);
// Top bar: face 1 with the red band `band`; the logo `logo` (crest, wordmark `word` ending
// kLogoWordEnd units right of its origin); the drop-down panel `menuitem`
// (account section `info` with `txt1`..`txt3`, picture entry `pf`, `viewprofile`, `setting`,
// sign-in buttons `signin/b1`..`b3`).
void drawTopBar(ui::Node& mainmenu, platform::Timers& timers);
// Half the width the drop-down panel's parts span about its centre, in design units.
inline constexpr float kMenuHalfWidth = 540;
// Scales the drop-down panel's parts (all but the settings entry, which keeps its place at the
// screen's left edge) by `scale` about the panel's centre, and gives its entries press areas of
// at least `minTarget` (design units on the stage).
void fitMenuPanel(ui::Node& menuitem, float scale, float minTarget);
// Profile-picture button, box 125 x 125 from the origin: `imgplace`, `ring`, `cover`, `loadshow`.
void drawProfileButton(ui::Node& pf, platform::Timers& timers);
// QR-scan button, box 125 x 125 from the origin.
void drawScanButton(ui::Node& qr);
// Bottom bar, face 1: 100 units wide (sized to the stage by the layout), 250 tall above its origin.
void drawBottomBar(ui::Node& bar);
// Bottom menu button: face 1 (press area) and `icon`, whose face n is the icon of screen code
// n; each drawn code face has face 1 plain and face 2 selected.
void drawMenuButton(ui::Node& m);
// The popup panel's backing card `back`, fitted around the content shown.
void drawPopBack(ui::Node& pop);
void fitPopBack(ui::Node& pop, const ui::Node& content);

// Shows language `lang` (0 English, 1 Thai) on the drop-down menu's bilingual parts.
void setLanguage(ui::Node& menuitem, int lang);
// Replaces the first text run of `node` (adds one when it has none).
void setText(ui::Node& node, std::string text);
// A round picture place of `box` units: face, `imgplace`, `imgplacetmp`, `cover` and the
// spinner `loadshow`; `centred` puts its middle at the origin.
void drawPicture(ui::Node& pf, float box, bool centred, platform::Timers& timers, float spinnerScale);

}  // namespace kelo::art
