// Chrome artwork: vector shapes and texts of the bars, buttons, menu and covers.
#include "shell/chrome_art.h"

#include <algorithm>
#include <cmath>

#include "platform/display/stage.h"
#include "shell/load_anim.h"
#include "shell/theme.h"

namespace kelo::art {
namespace {

using ui::Color;
using ui::Point;
using ui::Rect;

constexpr Color kClear = Color::rgb(0x000000, 0);
// The drop-down panel's parts lie this far below where they are drawn; the picture entry's centre.
constexpr float kMenuDrop = 90;
constexpr Point kMenuPicture{-380, -340};
// The view-profile entry's pill.
constexpr Rect kViewProfilePill{-220, -280, 400, 90};
// The drop-down menu is built before the device is known: its smallest text measures 12 pt/sp
// at the smallest scale (MUL 0.556 at two pixels a point).
constexpr float kLeastText = 46;

std::vector<Point> turned(std::vector<Point> pts, float deg, Point about = {0, 0}) {
  const float r = deg * 3.14159265358979f / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  for (Point& p : pts) {
    const float x = p.x - about.x, y = p.y - about.y;
    p = {about.x + x * cs - y * sn, about.y + x * sn + y * cs};
  }
  return pts;
}

std::vector<Point> rectPoints(float x, float y, float w, float h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// A card with a soft shadow below it.
void softCard(ui::Node& n, Rect r, Color fill, float radius) {
  n.addRect({r.x, r.y + 10, r.w, r.h}, Color::rgb(0x000000, 18), radius);
  n.addRect({r.x, r.y + 4, r.w, r.h}, Color::rgb(0x000000, 14), radius);
  n.addRect(r, fill, radius);
}

// A person: head and shoulders, in a box of about 100 centred on `c`.
void person(ui::Node& n, Point c, float size, Color col) {
  const float s = size / 100;
  n.addEllipse({c.x - 22 * s, c.y - 46 * s, 44 * s, 44 * s}, col);
  n.addRect({c.x - 42 * s, c.y + 6 * s, 84 * s, 46 * s}, col, 30 * s);
}

// Icon art for one screen code, centred on the origin, about 100 units across.
void drawIcon(ui::Node& n, int code, Color c) {
  const Color w = theme::kCard;
  switch (code) {
    case 1:  // dashboard: four tiles
      for (int i = 0; i < 4; ++i) n.addRect({-46.0f + 50 * (i % 2), -46.0f + 50 * (i / 2), 42, 42}, c, 10);
      break;
    case 2:  // cards: an ID card with photo and lines
      n.addRect({-54, -38, 108, 76}, c, 12);
      n.addRect({-42, -24, 30, 38}, w, 4);
      n.addRect({-2, -18, 44, 8}, w, 4);
      n.addRect({-2, 0, 32, 8}, w, 4);
      n.addRect({-42, 22, 84, 6}, w, 3);
      break;
    case 3:  // wallet
      n.addRect({-52, -36, 104, 76}, c, 14);
      n.addRect({-40, -50, 76, 20}, c, 8);
      n.addRect({14, -8, 38, 26}, w, 8);
      n.addEllipse({24, -1, 12, 12}, c);
      break;
    case 4:  // attendance: a clock
      n.addEllipse({-52, -52, 104, 104}, c);
      n.addEllipse({-41, -41, 82, 82}, w);
      n.addRect({-4, -32, 8, 36}, c, 4);
      n.addPolygon(turned(rectPoints(-4, -4, 8, 28), -60, {0, 0}), c);
      n.addEllipse({-7, -7, 14, 14}, c);
      break;
    case 5: {  // habits: a star
      std::vector<Point> star;
      for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? 54.0f : 23.0f;
        const float a = (-90.0f + 36.0f * i) * 3.14159265358979f / 180.0f;
        star.push_back({r * std::cos(a), 4 + r * std::sin(a)});
      }
      n.addPolygon(std::move(star), c);
      break;
    }
    case 6:  // calendar
      n.addRect({-50, -42, 100, 92}, c, 12);
      n.addRect({-40, -18, 80, 58}, w, 4);
      n.addRect({-30, -54, 10, 22}, c, 5);
      n.addRect({20, -54, 10, 22}, c, 5);
      for (int i = 0; i < 6; ++i) n.addRect({-32.0f + 24 * (i % 3), -8.0f + 22 * (i / 3), 16, 14}, c, 3);
      break;
    case 7:  // classroom: a board on a stand
      n.addRect({-54, -48, 108, 70}, c, 8);
      n.addRect({-44, -38, 88, 50}, w, 4);
      n.addRect({-30, -26, 40, 7}, c, 3);
      n.addRect({-30, -10, 56, 7}, c, 3);
      n.addPolygon({{-6, 22}, {6, 22}, {-20, 54}, {-32, 54}}, c);
      n.addPolygon({{-6, 22}, {6, 22}, {32, 54}, {20, 54}}, c);
      break;
    case 8:  // messages: a speech bubble
      n.addRect({-54, -46, 108, 74}, c, 22);
      n.addPolygon({{-30, 20}, {-4, 20}, {-34, 50}}, c);
      for (int i = 0; i < 3; ++i) n.addEllipse({-30.0f + 24 * i, -16, 12, 12}, w);
      break;
    case 10:  // settings: a gear
      for (int i = 0; i < 8; ++i) n.addPolygon(turned(rectPoints(-10, -54, 20, 24), 45.0f * i), c);
      n.addEllipse({-40, -40, 80, 80}, c);
      n.addEllipse({-17, -17, 34, 34}, w);
      break;
    case 100:  // profile: a person
      person(n, {0, 2}, 100, c);
      break;
    default:
      break;
  }
}

ui::Text& label(ui::Node& n, std::string text, Rect box, float size, Color color, ui::Align align,
                ui::FontRole role = ui::FontRole::Regular) {
  return n.addText(std::move(text), box, size, color, align, role);
}

// A node with an English face 1 and a Thai face 2, each one text run.
ui::Node& bilingual(ui::Node& parent, std::string name, std::string en, std::string th, Rect box, float size,
                    Color color, ui::Align align, ui::FontRole role) {
  ui::Node& n = parent.addNode(std::move(name));
  label(n.addFace(), std::move(en), box, size, color, align, role);
  label(n.addFace(), std::move(th), box, size, color, align, role);
  return n;
}

// An invisible press area around `r`, at least a touch target tall.
void touchArea(ui::Node& n, Rect r) {
  const float grow = std::max(0.0f, theme::kTouchTarget - r.h) / 2;
  n.addRect({r.x, r.y - grow, r.w, r.h + 2 * grow}, kClear);
}

// A pressed-highlight layer `l` over `r` (shown at 0.2 while pressed).
void highlight(ui::Node& parent, Rect r, float radius) {
  ui::Node& l = parent.addNode("l");
  l.addRect(r, theme::kHighlight, radius);
  l.alpha = 0;
}

// A sign-in button's pill and their drawn pitch; its press area (its first shape) is sized by
// placeSignIn.
constexpr Rect kSignInPill{-220, 0, 740, 100};
constexpr float kSignInPitch = 134;

void drawSignInButton(ui::Node& signin, int k, std::string en, std::string th, Color mark, std::string glyph, float y) {
  ui::Node& b = signin.addNode("b" + std::to_string(k));
  b.y = y;
  const Rect r = kSignInPill;
  touchArea(b, r);
  b.addRect(r, theme::kCard, 50);
  b.addEllipse({-200, 14, 72, 72}, mark);
  if (glyph.empty()) {
    person(b, {-164, 52}, 54, theme::kCard);
  } else {
    // The brand's letter is part of its mark.
    label(b.addNode("mark"), std::move(glyph), {-200, 14, 72, 72}, 44, theme::kCard, ui::Align::Center,
          ui::FontRole::Bold);
  }
  label(b.addFace(), std::move(en), {-110, 0, 610, 100}, kLeastText, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  label(b.addFace(), std::move(th), {-110, 0, 610, 100}, kLeastText, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  highlight(b, r, 50);
}

// Places the drop-down menu's sign-in buttons `pitch` apart from the first, each pressed over
// the whole pitch about its pill (the device's press area, where that is taller than the pill).
void placeSignIn(ui::Node& menuitem, float pitch) {
  const ui::Node* first = menuitem.find("signin/b1");
  if (!first) return;
  const float top = first->y;
  for (int k = 1; k <= 3; ++k) {
    ui::Node* b = menuitem.find("signin/b" + std::to_string(k));
    if (!b || b->content.empty()) continue;
    b->y = top + pitch * static_cast<float>(k - 1);
    if (auto* area = std::get_if<ui::Shape>(&b->content.front())) {
      const float h = std::max(pitch, kSignInPill.h);
      area->rect = {kSignInPill.x, kSignInPill.y + (kSignInPill.h - h) / 2, kSignInPill.w, h};
    }
  }
}

void drawLogo(ui::Node& logo) {
  // The press area about the crest: a press area high at the smallest scale.
  logo.addRect({-40, -90, 172, 180}, kClear);
  // Crest: a white shield with a red K; then the wordmark.
  logo.addPolygon({{0, -50}, {92, -50}, {92, 8}, {46, 52}, {0, 8}}, theme::kCard);
  logo.addPolygon({{8, -42}, {84, -42}, {84, 4}, {46, 41}, {8, 4}}, theme::kPrimary);
  label(logo, "K", {8, -48, 76, 80}, 56, theme::kCard, ui::Align::Center, ui::FontRole::Bold);
  label(logo.addNode("word"), "KELO", {106, -40, 150, 80}, 58, theme::kOnPrimary, ui::Align::Left, ui::FontRole::Bold);
}

void drawMenuPanel(ui::Node& panel, platform::Timers& timers) {
  // The picture entry, on a white ring.
  const Point pc = kMenuPicture;
  panel.addNode("pfring").addEllipse({pc.x - 140, pc.y - 140, 280, 280}, theme::kCard);
  ui::Node& pic = panel.addNode("pf");
  pic.x = pc.x;
  pic.y = pc.y;
  drawPicture(pic, 260, true, timers, 4);

  // Account section.
  ui::Node& info = panel.addNode("info");
  info.addRect({-220, -480, 740, 200}, kClear);
  label(info.addNode("txt1"), "", {-220, -480, 740, 70}, theme::kTitleSize, theme::kOnPrimary, ui::Align::Left,
        ui::FontRole::Bold);
  label(info.addNode("txt2"), "", {-220, -410, 740, 56}, theme::kBodySize, theme::kOnPrimary, ui::Align::Left);
  label(info.addNode("txt3"), "", {-220, -354, 740, 50}, kLeastText, theme::kOnPrimary, ui::Align::Left);

  // View-profile entry.
  ui::Node& vp = panel.addNode("viewprofile");
  const Rect vr = kViewProfilePill;
  touchArea(vp, vr);
  vp.addRect(vr, theme::kCard, 45);
  label(vp.addFace(), "View profile", vr, kLeastText, theme::kPrimary, ui::Align::Center, ui::FontRole::Bold);
  label(vp.addFace(), "ดูโปรไฟล์", vr, kLeastText, theme::kPrimary, ui::Align::Center, ui::FontRole::Bold);
  highlight(vp, vr, 45);

  // Settings entry: origin at its left edge (placed 40 units from the screen's left edge).
  ui::Node& set = panel.addNode("setting");
  set.y = -120;
  const Rect sr{0, 0, 400, 96};
  // Its press area reaches down a press area of the smallest scale (nothing lies below it).
  set.addRect({sr.x, sr.y, sr.w, 180}, kClear);
  // A darker plate keeps the white label at 4.5:1 on the red.
  set.addFace().addRect(sr, Color::rgb(0x000000, 40), 48);
  set.addFace().addRect(sr, Color::rgb(0x000000, 80), 48);
  ui::Node& gear = set.addNode("gear");
  gear.x = 60;
  gear.y = 48;
  gear.scaleX = gear.scaleY = 0.5f;
  drawIcon(gear, 10, theme::kOnPrimary);
  std::get<ui::Shape>(gear.content.back()).fill = theme::kPrimary;  // the hub shows the red behind
  bilingual(set, "label", "Settings", "ตั้งค่า", {110, 0, 280, 96}, kLeastText, theme::kOnPrimary, ui::Align::Left,
            ui::FontRole::Bold);

  // Sign-in buttons, shown while the device has no identity.
  ui::Node& signin = panel.addNode("signin");
  drawSignInButton(signin, 1, "Sign in with username", "เข้าสู่ระบบด้วยชื่อผู้ใช้", theme::kPrimary, "", -530);
  drawSignInButton(signin, 2, "Sign in with LINE", "เข้าสู่ระบบด้วย LINE", Color::rgb(0x06A94D), "L", -530 + kSignInPitch);
  drawSignInButton(signin, 3, "Sign in with Facebook", "เข้าสู่ระบบด้วย Facebook", Color::rgb(0x1864D8), "f",
                   -530 + 2 * kSignInPitch);
}

}  // namespace

void drawPicture(ui::Node& pf, float box, bool centred, platform::Timers& timers, float spinnerScale) {
  const float o = centred ? -box / 2 : 0;
  const Rect r{o, o, box, box};
  auto mask = std::make_unique<ui::Node>("mask");
  mask->addEllipse(r, theme::kCard);
  pf.setMask(std::move(mask));
  pf.addEllipse(r, Color::rgb(0xE9E9EE));
  person(pf, {o + box / 2, o + box * 0.58f}, box * 0.62f, Color::rgb(0xB9B9C2));
  ui::Node& img = pf.addNode("imgplace");
  img.x = img.y = o;
  pf.addNode("imgplacetmp");
  ui::Node& cover = pf.addNode("cover");
  cover.addEllipse(r, theme::kHighlight);
  cover.alpha = 0;
  auto& spin = static_cast<LoadAnim&>(pf.add(std::make_unique<LoadAnim>(timers, theme::kSpinner)));
  spin.name = "loadshow";
  spin.x = spin.y = o + box / 2;
  spin.scaleX = spin.scaleY = spinnerScale;
  spin.visible = false;
}

void fitMenuPanel(ui::Node& menuitem, float scale, float minTarget) {
  for (const char* name : {"pfring", "pf", "info", "viewprofile", "signin"}) {
    ui::Node* n = menuitem.child(name);
    if (!n) continue;
    const Point at = std::string_view(name) == "pf" ? kMenuPicture : Point{0, 0};
    n->x = at.x * scale;
    n->y = (at.y + kMenuDrop) * scale;
    n->scaleX = n->scaleY = scale;
  }
  const float target = minTarget / scale;
  if (ui::Node* vp = menuitem.child("viewprofile"); vp && !vp->content.empty()) {
    if (auto* area = std::get_if<ui::Shape>(&vp->content.front())) {
      const Rect r = kViewProfilePill;
      const float h = std::max({theme::kTouchTarget, target, r.h});
      area->rect = {r.x, r.y + (r.h - h) / 2, r.w, h};
    }
  }
  placeSignIn(menuitem, std::max(kSignInPitch, target));
}

void drawBackground(ui::Node& bg) { bg.addFace().addRect({0, 0, 100, 100}, theme::kBackground); }

void drawOfflineBanner(ui::Node& bar) {
  // Dark, so that it stands apart from the red top bar and every screen; it hangs above its
  // origin, so that where it rests (the top bar's lower edge) it covers the bar, not the screen.
  constexpr float kBannerW = kOfflineBannerWidth;
  constexpr float kBannerH = 96;
  constexpr float kTop = -kBannerH - 10;
  constexpr Color kInk = theme::kText;
  bar.addRect({-kBannerW / 2, kTop + 6, kBannerW, kBannerH}, theme::kShadow, kBannerH / 2);
  bar.addRect({-kBannerW / 2, kTop, kBannerW, kBannerH}, kInk, kBannerH / 2);
  // A small crossed-out signal mark at the left end.
  const float cx = -kBannerW / 2 + kBannerH / 2 + 8, cy = kTop + kBannerH / 2;
  bar.addEllipse({cx - 30, cy - 30, 60, 60}, theme::kOnPrimary);
  bar.addEllipse({cx - 22, cy - 22, 44, 44}, kInk);
  bar.addPolygon({{cx - 26, cy - 20}, {cx - 20, cy - 26}, {cx + 26, cy + 20}, {cx + 20, cy + 26}}, theme::kOnPrimary);
  const ui::Rect textBox{-kBannerW / 2 + kBannerH, kTop, kBannerW - 2 * kBannerH, kBannerH};
  bar.addFace().addText("No internet connection", textBox, theme::kBodySize, theme::kOnPrimary, ui::Align::Center,
                        ui::FontRole::Bold);
  bar.addFace().addText("ไม่มีการเชื่อมต่ออินเทอร์เน็ต", textBox, theme::kBodySize, theme::kOnPrimary, ui::Align::Center,
                        ui::FontRole::Bold);
}

void drawCover(ui::Node& cover) { cover.addRect({0, 0, 100, 100}, theme::kCover); }

void drawTopBar(ui::Node& mainmenu, platform::Timers& timers) {
  ui::Node& band = mainmenu.addFace().addNode("band");
  // Reaches far above the screen: the bar slides down to open the drop-down menu.
  band.addRect({-2400, 390, 4800, 14}, Color::rgb(0x000000, 16));
  band.addRect({-2400, 390, 4800, 5}, Color::rgb(0x000000, 22));
  band.addRect({-2400, -2600, 4800, 2990}, theme::kPrimary);
  ui::Node& logo = mainmenu.addNode("logo");
  logo.y = 186;
  drawLogo(logo);
  ui::Node& panel = mainmenu.addNode("menuitem");
  drawMenuPanel(panel, timers);
  // Lower the parts so that they sit between the status bar and the bar's band.
  for (const auto& c : panel.children()) c->y += kMenuDrop;
  for (ui::Drawable& d : panel.content.edit()) {
    if (auto* sh = std::get_if<ui::Shape>(&d)) sh->rect.y += kMenuDrop;
  }
}

void drawProfileButton(ui::Node& pf, platform::Timers& timers) {
  drawPicture(pf, kBarButtonSize, false, timers, 2);
  // A white ring over the picture, under the pressed cover.
  ui::Node& ring = pf.addNode("ring");
  ui::Shape& s = ring.addEllipse({3, 3, 119, 119}, kClear);
  s.stroke = theme::kCard;
  s.strokeWidth = 6;
  pf.moveToTop(*pf.child("cover"));
  pf.moveToTop(*pf.child("loadshow"));
}

void drawScanButton(ui::Node& qr) {
  qr.addRect({0, 0, kBarButtonSize, kBarButtonSize}, theme::kCard, 28);
  const Color c = theme::kPrimary;
  // Three finder squares.
  for (Point p : {Point{22, 22}, Point{67, 22}, Point{22, 67}}) {
    qr.addRect({p.x, p.y, 36, 36}, c, 6);
    qr.addRect({p.x + 6, p.y + 6, 24, 24}, theme::kCard, 3);
    qr.addRect({p.x + 12, p.y + 12, 12, 12}, c, 2);
  }
  // A few data modules.
  for (Point p : {Point{70, 70}, Point{85, 70}, Point{70, 85}, Point{91, 91}, Point{80, 95}, Point{95, 78}}) {
    qr.addRect({p.x, p.y, 9, 9}, c, 2);
  }
}

void drawBottomBar(ui::Node& bar) {
  // 250 tall, its bottom edge on the origin: the visible part is the height minus how far
  // the bar reaches below the stage.
  ui::Node& f = bar.addFace();
  f.addRect({0, -250, 100, 250}, theme::kCard);
  f.addRect({0, -250, 100, 3}, theme::kDivider);
  f.addRect({0, -247, 100, 6}, Color::rgb(0x000000, 8));
}

void drawMenuButton(ui::Node& m) {
  m.addFace().addRect({-150, -150, 300, 270}, kClear);
  ui::Node& icon = m.addNode("icon");
  icon.y = -24;  // above the origin: the standard layout puts buttons low on the bar
  icon.touchable = false;
  for (int code = 1; code <= 100; ++code) {
    ui::Node& face = icon.addFace();
    bool drawn = false;
    for (int c : kIconCodes) drawn = drawn || c == code;
    if (!drawn) continue;
    ui::Node& plain = face.addFace();
    drawIcon(plain, code, theme::kTextMuted);
    ui::Node& selected = face.addFace();
    drawIcon(selected, code, theme::kPrimary);
    selected.addRect({-26, 64, 52, 10}, theme::kPrimary, 5);
  }
}

void drawPopBack(ui::Node& pop) { pop.addNode("back").visible = false; }

void fitPopBack(ui::Node& pop, const ui::Node& content) {
  ui::Node* back = pop.child("back");
  if (!back) return;
  back->clearContent();
  const Rect r = content.bounds();
  back->visible = !r.empty();
  if (back->visible) softCard(*back, r, theme::kCard, theme::kCornerRadius);
}

void setLanguage(ui::Node& menuitem, int lang) {
  for (const char* path : {"viewprofile", "setting/label", "signin/b1", "signin/b2", "signin/b3"}) {
    if (ui::Node* n = menuitem.find(path)) n->setFace(lang + 1);
  }
}

void setText(ui::Node& node, std::string text) {
  for (ui::Drawable& d : node.content.edit()) {
    if (auto* t = std::get_if<ui::Text>(&d)) {
      t->text = std::move(text);
      if (ui::Stage* s = node.stage()) s->markDirty();
      return;
    }
  }
  node.addText(std::move(text), {}, theme::kBodySize, theme::kText);
}

}  // namespace kelo::art
