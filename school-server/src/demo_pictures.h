// Drawn pictures of the demo school: portraits, item and habit icons, banners, profile and
// classroom backgrounds (PNG bytes).
#pragma once

#include <cstdint>
#include <string>

namespace school {

struct PortraitLook {
  uint32_t seed = 0;  // picks background, skin and hair shades
  bool girl = false;
  bool adult = false;  // staff: darker clothes, no school collar
};

std::string drawPortrait(int width, int height, const PortraitLook& look);
// Icon of canteen item `id` (a plate, a cup or a fruit by kind).
std::string drawItemIcon(int id);
// Round icon of habit category 1..8 (bad ones red with a cross, good ones green with a star).
std::string drawHabitIcon(int category);
// Wide banner of habit category 1..8.
std::string drawHabitBanner(int category);
// A landscape of hills and a school building under a sky, tinted by `seed`.
std::string drawBackground(int width, int height, uint32_t seed);

}  // namespace school
