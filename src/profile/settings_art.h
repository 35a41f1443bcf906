// Settings artwork: the settings panel's card, its row texts in English and Thai, and the
// seven rows' press layers.
#pragma once

#include <array>
#include <cstddef>

#include "platform/display/node.h"

namespace kelo::settings_art {

inline constexpr int kRows = 7;

// Sizes in design units, from the device's type scale (Layout::pt) and its press-area rule.
struct Sizes {
  float title = 0;
  float body = 0;
  float small = 0;
  float row = 0;  // a row's height, never under the smallest press area
};

struct Parts {
  ui::Node* inside = nullptr;  // the scrolled content
  ui::Node* bg = nullptr;      // the row texts: face 1 English, face 2 Thai
  std::array<ui::Node*, kRows> rows{};
  float height = 0;                   // the content's height, design units
  std::size_t notificationsLine = 0;  // row 4's line among each face's content
};

// What row 4 says of the device's notification permission.
enum class Notifications {
  On,
  Off,           // refused; the row opens the device's settings
  OffElsewhere,  // refused, and the device's settings cannot be opened from the app
  NotAsked,      // the row asks
};

// Draws the panel into `setting` (its earlier content removed) and returns its parts.
Parts draw(ui::Node& setting, const Sizes& sizes);
// Row 4's line in both languages.
void showNotifications(const Parts& parts, Notifications state);

}  // namespace kelo::settings_art
