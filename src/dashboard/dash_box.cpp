// dashbox: artwork of the small tiles (codes 1 to 7 and a general one), English and Thai.
#include "dashboard/dash_box.h"

#include "shell/app_state.h"
#include "shell/chrome_art.h"
#include "shell/layout.h"
#include "shell/text_art.h"
#include "shell/theme.h"

namespace kelo {
namespace {

// With the origin at the middle of the top edge this is -163, so the tile runs from x = -163 to
// 163 and artwork centred on x = 0 is centred on the tile.
constexpr float kL = -dashbox::kWidth / 2;
constexpr float kIconY = 190;  // centre of the icon disc
constexpr float kRadius = 32;
constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);

struct Artwork {
  ui::Color colour;
  const char* en;
  const char* th;
};

// Index = tile code - 1; the last one serves every code without its own artwork.
const Artwork kArt[] = {
    {theme::kPrimary, "My Cards", "บัตรของฉัน"},
    {ui::Color::rgb(0x6A4C9C), "Payments", "ชำระเงิน"},
    {ui::Color::rgb(0x1F6F8B), "Attendance", "การมาเรียน"},
    {ui::Color::rgb(0x2E7D32), "Behaviour", "พฤติกรรม"},
    {ui::Color::rgb(0x9A5B00), "News", "ข่าวสาร"},
    {ui::Color::rgb(0x3949AB), "Classroom", "ห้องเรียน"},
    {ui::Color::rgb(0xAD1457), "Calendar", "ปฏิทิน"},
    {ui::Color::rgb(0x546E7A), "More", "เพิ่มเติม"},
};

// Coordinates are relative to the icon node, whose origin buildArtwork puts at the centre of the
// disc. `c` is the disc's own colour, so a shape drawn in it looks like a hole cut through the
// white ones; it has to be added after the white shape it lies on.
void drawIcon(ui::Node& icon, int index, ui::Color c) {
  switch (index) {
    case 0:  // two cards
      icon.addRect({-58, -48, 104, 68}, ui::Color::rgb(0xFFFFFF, 150), 10);
      icon.addRect({-46, -26, 104, 68}, kWhite, 10);
      icon.addRect({-46, -12, 104, 12}, c);
      icon.addRect({-34, 14, 40, 8}, c, 4);
      break;
    case 1:  // wallet
      icon.addRect({-56, -38, 112, 80}, kWhite, 14);
      icon.addRect({-56, -38, 112, 18}, ui::Color::rgb(0xFFFFFF, 170), 8);
      icon.addRect({14, -6, 50, 30}, c, 10);
      icon.addEllipse({24, 2, 14, 14}, kWhite);
      break;
    case 2:  // clock
      icon.addEllipse({-56, -56, 112, 112}, kWhite);
      icon.addEllipse({-44, -44, 88, 88}, c);
      icon.addRect({-4, -34, 8, 38}, kWhite, 4);
      icon.addRect({-4, -4, 30, 8}, kWhite, 4);
      break;
    case 3:  // star
      icon.addPolygon(art::star(0, 4, 60, 26), kWhite);
      break;
    case 4:  // news sheet
      icon.addRect({-48, -56, 96, 112}, kWhite, 10);
      icon.addRect({-32, -38, 64, 20}, c, 4);
      // The three lines start at y = -6, 12 and 30, all inside the sheet, which ends at 56.
      for (int i = 0; i < 3; ++i) icon.addRect({-32, -6.f + i * 18, 64, 8}, c, 4);
      break;
    case 5:  // board on a stand
      icon.addRect({-62, -50, 124, 78}, kWhite, 8);
      icon.addRect({-50, -38, 100, 54}, c, 4);
      icon.addRect({-30, -20, 44, 6}, kWhite, 3);
      icon.addRect({-30, -4, 62, 6}, kWhite, 3);
      icon.addPolygon({{-6, 28}, {6, 28}, {30, 62}, {18, 62}}, kWhite);
      icon.addPolygon({{-6, 28}, {6, 28}, {-18, 62}, {-30, 62}}, kWhite);
      break;
    case 6:  // calendar
      icon.addRect({-54, -50, 108, 104}, kWhite, 12);
      icon.addRect({-54, -50, 108, 28}, ui::Color::rgb(0xFFFFFF, 170), 12);
      icon.addRect({-34, -64, 10, 26}, kWhite, 5);
      icon.addRect({24, -64, 10, 26}, kWhite, 5);
      // Two rows of three day squares: x = -36, -8 and 20, y = -6 and 20.
      for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) icon.addRect({-36.f + k * 28, -6.f + r * 26, 16, 16}, c, 3);
      }
      break;
    // Reached by index 7, the general entry of kArt.
    default:  // grid of four
      for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 2; ++k) icon.addRect({-46.f + k * 52, -46.f + r * 52, 40, 40}, kWhite, 10);
      }
      break;
  }
}

// `index` is used on kArt unchecked, so it must lie between 0 and kArtworks. The pale ring (alpha
// 40) reaches 16 beyond the solid disc on each side.
void buildArtwork(ui::Node& face, int index, float labelSize) {
  const Artwork& a = kArt[index];
  face.addEllipse({-100, kIconY - 100, 200, 200}, ui::Color{a.colour.r, a.colour.g, a.colour.b, 40});
  face.addEllipse({-84, kIconY - 84, 168, 168}, a.colour);
  ui::Node& icon = face.addNode("icon");
  icon.y = kIconY;
  drawIcon(icon, index, a.colour);
  // The label box is inset 16 from both tile edges, so its centred text shares the icon's axis.
  art::bilingual(face, "label", a.en, a.th, {kL + 16, 318, dashbox::kWidth - 32, 64}, labelSize, theme::kText,
                 ui::Align::Center);
  face.addRect({-40, 598, 80, 8}, a.colour, 4);
}

}  // namespace

dashbox::dashbox(const AppState& appState, const Layout& shellLayout)
    : ui::Node("dashbox"),
      state(appState),
      layout(shellLayout),
      darea(addNode("darea")),
      txt(art::textNode(*this, "txt", "", {kL + 24, 396, kWidth - 48, 180},
                        shellLayout.atLeast(theme::kSmallSize, theme::kMinPt), theme::kTextMuted, ui::Align::Center)),
      l(addNode("l")) {
  // The shadow is 3 narrower on each side and 10 lower than the card, so only its foot shows, down
  // to y = 633.
  addRect({kL + 3, 10, kWidth - 6, kHeight}, theme::kShadow, kRadius);
  addRect({kL, 0, kWidth, kHeight}, theme::kCard, kRadius);
  const float labelSize = layout.atLeast(42, theme::kSmallPt);
  // Adds kArtworks + 1 faces in the order of kArt. Faces count from 1, so tile code 1 is index 0
  // and face 1, and the general artwork is index 7 and face 8. showArtwork relies on this order.
  for (int i = 0; i <= kArtworks; ++i) buildArtwork(addFace(), i, labelSize);
  // Fully transparent: it gives the drag area the size of the tile without drawing anything.
  darea.addRect({kL, 0, kWidth, kHeight}, ui::Color::rgb(0xFFFFFF, 0));
  // The text has to be the node's last content item; std::get throws if that item is of another
  // kind.
  std::get<ui::Text>(txt.content.back()).wrap = true;
  txt.touchable = false;
  l.addRect({kL, 0, kWidth, kHeight}, theme::kHighlight, kRadius);
  l.alpha = 0;
}

void dashbox::showArtwork(int tileCode) {
  code = tileCode;
  // Code 3 gives face 3, while 0, 8 or 42 give face 8.
  setFace(tileCode >= 1 && tileCode <= kArtworks ? tileCode : kArtworks + 1);
  art::showLanguage(*this, state.LANG);
}

void dashbox::CloseAllLight() { l.alpha = 0; }

}  // namespace kelo
