// Drawn demo pictures.
#include "demo_pictures.h"

#include <cmath>

#include "images.h"

namespace school {
namespace {

// Draws each demo picture with shape calls on a Canvas and returns the bytes that encodePng makes
// of it. Colours come from small fixed tables indexed by a seed, item id or category, so the same
// arguments ask for the same shapes and colours, and no state is kept between calls. Later shapes
// are laid over earlier ones, so the order of the calls is part of each drawing. Sizes in
// portraits and backgrounds mostly scale with the canvas, while icons and banners use fixed pixel
// positions.
const Rgba kBackgrounds[] = {{183, 214, 240}, {240, 214, 183}, {204, 232, 204}, {232, 204, 232},
                             {250, 236, 180}, {200, 220, 230}, {236, 200, 200}, {215, 215, 240}};
const Rgba kSkins[] = {{241, 206, 170}, {224, 182, 140}, {198, 152, 112}, {236, 194, 158}};
const Rgba kHair[] = {{30, 24, 20}, {52, 36, 26}, {20, 20, 24}, {70, 48, 32}};
const Rgba kGood = {76, 160, 96};
const Rgba kBad = {181, 60, 60};

// Multiplies each colour channel and leaves alpha alone. The cap is needed because a double above
// 255 doesn't fit uint8_t: 250 * 1.08 is 270 and becomes 255, while 183 * 1.08 is 197.64 and is
// cut to 197.
Rgba shade(Rgba c, double f) {
  auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::fmin(255.0, v * f)); };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Builds the star from ten triangles around the centre, two per tip. Tips lie at radius r and
// notches at 0.45 r; the first tip is at -90 degrees, which is straight up because y grows
// downwards.
void star(Canvas& c, double cx, double cy, double r, Rgba color) {
  for (int i = 0; i < 5; ++i) {
    const double a0 = -M_PI / 2 + i * 2 * M_PI / 5;
    const double a1 = a0 + 2 * M_PI / 5;
    const double am = a0 + M_PI / 5;
    c.fillTriangle(cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + 0.45 * r * std::cos(am),
                   cy + 0.45 * r * std::sin(am), color);
    c.fillTriangle(cx, cy, cx + 0.45 * r * std::cos(am), cy + 0.45 * r * std::sin(am), cx + r * std::cos(a1),
                   cy + r * std::sin(a1), color);
  }
}

}  // namespace

std::string drawPortrait(int w, int h, const PortraitLook& look) {
  // The seed is read as three independent picks, giving 8 * 4 * 4 = 128 looks before they repeat.
  // Seed 48 takes background 0, skin 6 % 4 = 2 and hair 1.
  const Rgba bg = kBackgrounds[look.seed % 8];
  const Rgba skin = kSkins[(look.seed / 8) % 4];
  const Rgba hair = kHair[(look.seed / 32) % 4];
  Canvas c(w, h, bg);
  c.verticalGradient(shade(bg, 1.08), shade(bg, 0.9));
  const double cx = w / 2.0;
  const double headR = w * 0.2;
  const double headY = h * 0.4;
  // Long hair goes down first, so the shoulders, neck and head cover its middle and it shows only
  // beside them.
  if (look.girl) c.fillEllipse(cx, headY + headR * 0.5, headR * 1.25, headR * 1.6, hair);
  // Shoulders and clothes.
  const Rgba shirt = look.adult ? Rgba{40, 60, 110} : Rgba{248, 248, 250};
  // The centre is below the bottom edge, so just the top of the ellipse, from 0.72 h down, is in
  // view.
  c.fillEllipse(cx, h * 1.02, w * 0.48, h * 0.3, shirt);
  c.fillRect(static_cast<int>(cx - headR * 0.35), static_cast<int>(headY + headR * 0.7), static_cast<int>(headR * 0.7),
             static_cast<int>(headR * 0.9), shade(skin, 0.92));
  if (!look.adult) {
    c.fillTriangle(cx - headR * 0.6, h * 0.73, cx, h * 0.8, cx - headR * 0.1, h * 0.72, Rgba{230, 230, 236});
    c.fillTriangle(cx + headR * 0.6, h * 0.73, cx, h * 0.8, cx + headR * 0.1, h * 0.72, Rgba{230, 230, 236});
    c.fillEllipse(cx + w * 0.18, h * 0.86, w * 0.03, w * 0.03, Rgba{30, 60, 140});
  } else {
    c.fillTriangle(cx - headR * 0.4, h * 0.74, cx + headR * 0.4, h * 0.74, cx, h * 0.86, Rgba{250, 250, 250});
  }
  // Head, hair, face.
  c.fillEllipse(cx, headY, headR, headR * 1.18, skin);
  c.fillEllipse(cx - headR, headY + headR * 0.1, headR * 0.18, headR * 0.28, shade(skin, 0.95));
  c.fillEllipse(cx + headR, headY + headR * 0.1, headR * 0.18, headR * 0.28, shade(skin, 0.95));
  // Drawn after the head so that it covers the forehead; the girl's cap is taller.
  c.fillEllipse(cx, headY - headR * 0.75, headR * 1.05, headR * (look.girl ? 0.62 : 0.5), hair);
  c.fillRect(static_cast<int>(cx - headR * 1.02), static_cast<int>(headY - headR * 0.8), static_cast<int>(headR * 2.04),
             static_cast<int>(headR * 0.35), hair);
  const Rgba eye{40, 30, 30};
  c.fillEllipse(cx - headR * 0.38, headY + headR * 0.05, headR * 0.1, headR * 0.13, eye);
  c.fillEllipse(cx + headR * 0.38, headY + headR * 0.05, headR * 0.1, headR * 0.13, eye);
  // Both glints are shifted to the same side of their eye, so the two eyes look in one direction.
  c.fillEllipse(cx - headR * 0.35, headY + headR * 0.02, headR * 0.03, headR * 0.04, Rgba{255, 255, 255});
  c.fillEllipse(cx + headR * 0.41, headY + headR * 0.02, headR * 0.03, headR * 0.04, Rgba{255, 255, 255});
  c.fillEllipse(cx, headY + headR * 0.55, headR * 0.28, headR * 0.1, Rgba{196, 96, 96});
  // A skin-coloured ellipse slightly higher than the mouth hides its upper part and leaves a
  // smiling crescent.
  c.fillEllipse(cx, headY + headR * 0.5, headR * 0.28, headR * 0.07, skin);
  return encodePng(c);
}

std::string drawItemIcon(int id) {
  // Starts fully transparent, so the corners outside the rounded tile stay see-through.
  Canvas c(80, 80, Rgba{255, 255, 255, 0});
  const Rgba tints[] = {{232, 160, 60},  {240, 200, 90}, {200, 120, 70},  {230, 110, 80},
                        {150, 200, 90},  {250, 190, 60}, {245, 245, 250}, {250, 160, 40},
                        {170, 210, 240}, {245, 220, 80}, {210, 160, 100}, {190, 120, 70}};
  // Adding 12 before the remainder keeps the index in 0..11 for id 0 too, which takes the last
  // tint; id 13 starts again at the first.
  const Rgba tint = tints[(id - 1 + 12) % 12];
  // Ids up to 6 get the plate, 7 to 9 and 12 the cup, and the rest the fruit.
  const int kind = id <= 6 ? 0 : id <= 9 || id == 12 ? 1 : 2;
  c.fillRoundRect(0, 0, 80, 80, 18, Rgba{250, 244, 236});
  if (kind == 0) {
    c.fillEllipse(40, 48, 32, 18, Rgba{255, 255, 255});
    c.fillEllipse(40, 48, 32, 18, Rgba{200, 200, 210, 90});
    c.fillEllipse(40, 44, 24, 12, tint);
    c.fillEllipse(32, 40, 6, 4, shade(tint, 0.7));
    c.fillEllipse(48, 46, 5, 3, Rgba{90, 160, 80});
  } else if (kind == 1) {
    c.fillRoundRect(26, 18, 28, 48, 6, Rgba{230, 236, 244});
    c.fillRoundRect(28, 30, 24, 34, 5, tint);
    c.fillRect(44, 10, 4, 20, Rgba{181, 60, 60});
  } else {
    c.fillEllipse(40, 44, 22, 22, tint);
    c.fillEllipse(46, 22, 8, 4, Rgba{90, 160, 80});
  }
  return encodePng(c);
}

std::string drawHabitIcon(int category) {
  Canvas c(80, 80, Rgba{255, 255, 255, 0});
  const bool good = category >= 5;
  // Tells the four categories of a group apart by brightness: 1 and 5 get factor 0.85, 4 and 8 get
  // 1.09.
  const Rgba base = shade(good ? kGood : kBad, 0.85 + 0.08 * ((category - 1) % 4));
  c.fillEllipse(40, 40, 38, 38, base);
  if (good) {
    star(c, 40, 42, 24, Rgba{255, 255, 255});
  } else {
    // Each bar of the cross is a slanted rectangle made of two triangles.
    c.fillTriangle(22, 28, 28, 22, 58, 52, Rgba{255, 255, 255});
    c.fillTriangle(22, 28, 52, 58, 58, 52, Rgba{255, 255, 255});
    c.fillTriangle(58, 28, 52, 22, 22, 52, Rgba{255, 255, 255});
    c.fillTriangle(58, 28, 28, 58, 22, 52, Rgba{255, 255, 255});
  }
  return encodePng(c);
}

std::string drawHabitBanner(int category) {
  const bool good = category >= 5;
  const Rgba base = good ? kGood : kBad;
  Canvas c(744, 98, Rgba{255, 255, 255, 0});
  c.fillRoundRect(0, 0, 744, 98, 20, shade(base, 1.0 + 0.05 * ((category - 1) % 4)));
  c.fillRoundRect(6, 6, 732, 40, 16, Rgba{255, 255, 255, 40});
  // One dot per category number, going left from x = 700; the eighth is at 518, well clear of the
  // symbol on the left.
  for (int i = 0; i < category; ++i) c.fillEllipse(700 - i * 26, 49, 8, 8, Rgba{255, 255, 255, 150});
  if (good)
    star(c, 50, 50, 30, Rgba{255, 255, 255, 220});
  else
    c.fillRoundRect(24, 42, 52, 14, 6, Rgba{255, 255, 255, 220});
  return encodePng(c);
}

std::string drawBackground(int w, int h, uint32_t seed) {
  Canvas c(w, h, Rgba{});
  const Rgba skies[] = {{120, 180, 230}, {240, 170, 120}, {150, 200, 220}, {190, 160, 220}};
  const Rgba sky = skies[seed % 4];
  c.verticalGradient(shade(sky, 1.15), shade(sky, 0.85));
  // Both radii come from the height, which keeps the sun round at any aspect ratio.
  c.fillEllipse(w * 0.8, h * 0.25, h * 0.1, h * 0.1, Rgba{255, 244, 200});
  c.fillEllipse(w * 0.25, h * 1.05, w * 0.45, h * 0.45, Rgba{110, 170, 100});
  c.fillEllipse(w * 0.75, h * 1.1, w * 0.5, h * 0.5, Rgba{90, 150, 85});
  // The building is placed in whole pixels with fixed margins of 20 to 40 pixels, so the picture
  // must be wide enough for bw to exceed 40.
  const int bx = static_cast<int>(w * 0.35), by = static_cast<int>(h * 0.45);
  const int bw = static_cast<int>(w * 0.3), bh = static_cast<int>(h * 0.35);
  c.fillRect(bx, by, bw, bh, Rgba{240, 230, 210});
  c.fillTriangle(bx - 20, by, bx + bw + 20, by, bx + bw / 2.0, by - h * 0.15, Rgba{181, 60, 60});
  for (int i = 0; i < 4; ++i) {
    // Multiplying before dividing spreads the rounding: at bw = 305 the offsets are 0, 66, 132 and
    // 198, with windows 44 wide.
    c.fillRect(bx + 20 + i * (bw - 40) / 4, by + 30, (bw - 40) / 6, bh / 4, Rgba{120, 160, 200});
  }
  // Top and height use the same bh / 3, so the door ends exactly at the wall's lower edge.
  c.fillRect(bx + bw / 2 - 20, by + bh - bh / 3, 40, bh / 3, Rgba{140, 90, 60});
  return encodePng(c);
}

}  // namespace school
