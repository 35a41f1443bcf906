// cardselectinside: artwork of the seven faces and the back layer, and the face set-up.
#include "cards/card_face.h"

#include <cmath>

#include "server/images.h"
#include "server/picture_paths.h"
#include "shell/app_shell.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "wire/split.h"

namespace kelo {
namespace {

constexpr float kL = -cardselectinside::kWidth / 2;   // left edge
constexpr float kT = -cardselectinside::kHeight / 2;  // top edge
constexpr float kW = cardselectinside::kWidth;
constexpr float kH = cardselectinside::kHeight;
constexpr float kRadius = 36;
constexpr float kCaptionSize = 34;  // the dashboard shows the card at about two thirds

constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);
constexpr ui::Color kPaleRed = ui::Color::rgb(0xF7E6E6);
constexpr ui::Color kPhotoGrey = ui::Color::rgb(0xD9D9DE);
constexpr ui::Color kPhotoShade = ui::Color::rgb(0xB9B9C0);
constexpr ui::Color kOnRedMuted = ui::Color::rgb(0xF6DCDC);  // 4.6:1 on the primary red

// Shadow and white card with a red header band of height `band`.
void cardBase(ui::Node& face, float band) {
  face.addRect({kL + 4, kT + 12, kW - 8, kH}, theme::kShadow, kRadius);
  face.addRect({kL, kT, kW, kH}, theme::kPrimary, kRadius);
  face.addRect({kL, kT + band, kW, kH - band}, kWhite, kRadius);
  face.addRect({kL, kT + band, kW, kRadius}, kWhite);
  // A pale wave along the foot.
  face.addPolygon({{kL + kRadius, kT + kH - 70},
                   {kL + 360, kT + kH - 110},
                   {kL + kW - 300, kT + kH - 60},
                   {kL + kW, kT + kH - 120},
                   {kL + kW, kT + kH - kRadius},
                   {kL + kW - kRadius, kT + kH},
                   {kL + kRadius, kT + kH},
                   {kL, kT + kH - kRadius},
                   {kL, kT + kH - 60}},
                  kPaleRed);
}

// The school mark and name in the header band, and the card kind on its right.
void header(ui::Node& face, float band, std::string en, std::string th) {
  const float cy = kT + band / 2;
  ui::Node& mark = face.addNode("mark");
  mark.addEllipse({kL + 40, cy - 38, 76, 76}, kWhite);
  mark.addText("K", {kL + 40, cy - 38, 76, 76}, 46, theme::kPrimary, ui::Align::Center, ui::FontRole::Bold);
  art::textNode(face, "school", "KELO", {kL + 134, cy - 30, 260, 60}, 44, kWhite, ui::Align::Left, ui::FontRole::Bold);
  art::bilingual(face, "kind", std::move(en), std::move(th), {kL + kW - 560, cy - 28, 520, 56}, 36, kWhite,
                 ui::Align::Right);
}

// A grey person outline shown under a photo box until the photo arrives.
void photoPlaceholder(ui::Node& face, ui::Rect r) {
  ui::Node& ph = face.addNode("photobg");
  ph.addRect(r, kPhotoGrey, 12);
  const float cx = r.x + r.w / 2;
  const float head = r.w * 0.42f;
  ph.addEllipse({cx - head / 2, r.y + r.h * 0.2f, head, head}, kPhotoShade);
  ph.addRect({r.x + r.w * 0.16f, r.y + r.h * 0.62f, r.w * 0.68f, r.h * 0.38f}, kPhotoShade, r.w * 0.2f);
}

// The photo box: the image cache draws into it and scales it to the box size.
ui::Node& photoBox(ui::Node& face, ui::Rect r) {
  photoPlaceholder(face, r);
  ui::Node& box = face.addNode("imgplace");
  box.x = r.x;
  box.y = r.y;
  return box;
}

// A white frame and the code box (100 x 100) at (x, y).
void codeBox(ui::Node& face, float x, float y) {
  ui::Node& frame = face.addNode("qrframe");
  frame.addRect({x - 12, y - 12, 124, 124}, kWhite, 10).stroke = theme::kDivider;
  std::get<ui::Shape>(frame.content.back()).strokeWidth = 3;
  ui::Node& qr = face.addNode("qrplace");
  qr.x = x;
  qr.y = y;
}

void caption(ui::Node& face, std::string name, std::string en, std::string th, ui::Rect box) {
  art::bilingual(face, std::move(name), std::move(en), std::move(th), box, kCaptionSize, theme::kTextMuted,
                 ui::Align::Left, ui::FontRole::Regular);
}

// A button of the back layer: white rounded plate, red icon, label, pressed highlight `l`.
ui::Node& coverButton(ui::Node& cover, std::string name, ui::Rect r, std::string en, std::string th) {
  ui::Node& b = cover.addNode(std::move(name));
  b.x = r.x;
  b.y = r.y;
  b.addRect({0, 0, r.w, r.h}, kWhite, 24);
  art::bilingual(b, "label", std::move(en), std::move(th), {150, 0, r.w - 170, r.h}, 38, theme::kText, ui::Align::Left,
                 ui::FontRole::Bold);
  ui::Node& icon = b.addNode("icon");
  icon.x = 80;
  icon.y = r.h / 2;
  icon.addEllipse({-52, -52, 104, 104}, kPaleRed);
  ui::Node& l = b.addNode("l");
  l.addRect({0, 0, r.w, r.h}, theme::kHighlight, 24);
  l.alpha = 0;
  return icon;
}

}  // namespace

cardselectinside::cardselectinside(AppShell& appShell)
    : ui::Node("inside"), app(appShell), darea(addNode("darea")), cover(buildCover()) {
  // Each face's artwork is drawn when the face is first entered: a card shows one or two of
  // its seven faces, and the card screen builds several cards at once.
  for (int i = 0; i < 7; ++i) addFace();
  buildBlank(*faceNode(1));
  built_[0] = true;
  for (int f = 1; f <= 7; ++f) onFaceEnter(f, [this, f] { setup(f); });
  darea.addRect({kL, kT, kW, kH}, ui::Color::rgb(0xFFFFFF, 0));
  cover.visible = false;
}

std::string cardselectinside::afterMark(const std::string& id, std::string_view separator) {
  const std::vector<std::string_view> pieces = wire::splitViews(id, separator);
  return pieces.size() > 1 ? std::string(pieces[1]) : std::string();
}

std::string cardselectinside::qrText(int cardType, const std::string& cardId) {
  if (cardType == 2) return cardId;
  if (cardType == 3) return staffNumber(cardId);
  return {};
}

void cardselectinside::buildBlank(ui::Node& face) {
  // The add-card face: a pale card with a dashed edge and a plus.
  face.addRect({kL, kT, kW, kH}, ui::Color::rgb(0xFFFFFF, 150), kRadius);
  for (float x = kL + 60; x < kL + kW - 60; x += 56) {
    face.addRect({x, kT + 10, 30, 6}, theme::kPrimary);
    face.addRect({x, kT + kH - 16, 30, 6}, theme::kPrimary);
  }
  for (float y = kT + 60; y < kT + kH - 60; y += 56) {
    face.addRect({kL + 10, y, 6, 30}, theme::kPrimary);
    face.addRect({kL + kW - 16, y, 6, 30}, theme::kPrimary);
  }
  face.addEllipse({-90, -150, 180, 180}, theme::kPrimary);
  face.addRect({-50, -66, 100, 12}, kWhite, 6);
  face.addRect({-6, -110, 12, 100}, kWhite, 6);
  art::bilingual(face, "label", "Add a card", "เพิ่มบัตร", {kL, 60, kW, 70}, 46, theme::kPrimary, ui::Align::Center);
  art::bilingual(face, "hint", "Scan the linking QR code of a student, staff or user card",
                 "สแกนคิวอาร์โค้ดเชื่อมต่อของบัตรนักเรียน บุคลากร หรือผู้ใช้งาน", {kL + 60, 140, kW - 120, 90}, theme::kSmallSize,
                 theme::kText, ui::Align::Center, ui::FontRole::Regular);
}

void cardselectinside::buildIdOnly(ui::Node& face) {
  constexpr float band = 130;
  cardBase(face, band);
  header(face, band, "ID CARD", "บัตรประจำตัว");
  caption(face, "cap1", "Card ID", "รหัสบัตร", {kL + 80, -110, 600, 44});
  art::textNode(face, "txt1", "", {kL + 80, -66, kW - 160, 120}, 92, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  face.addRect({kL + 80, 80, 220, 10}, theme::kPrimary, 5);
}

void cardselectinside::buildStudent(ui::Node& face) {
  constexpr float band = 130;
  cardBase(face, band);
  header(face, band, "STUDENT CARD", "บัตรนักเรียน");
  // Photo 153 x 220 on the left, in a framed plate.
  face.addRect({kL + 44, -147, 177, 244}, theme::kDivider, 14);
  photoBox(face, {kL + 56, -135, 153, 220});
  constexpr float col = kL + 260;
  art::textNode(face, "txt2", "", {col, -150, 560, 64}, 48, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  art::textNode(face, "txt1", "", {col, -84, 560, 46}, theme::kSmallSize, theme::kTextMuted);
  caption(face, "cap3", "Student ID", "รหัสนักเรียน", {col, -22, 300, 40});
  art::textNode(face, "txt3", "", {col, 16, 420, 56}, 46, theme::kPrimary, ui::Align::Left, ui::FontRole::Bold);
  caption(face, "cap4", "Class", "ชั้น", {col, 86, 200, 40});
  art::textNode(face, "txt4", "", {col, 124, 220, 52}, 40, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  caption(face, "cap5", "No.", "เลขที่", {col + 240, 86, 160, 40});
  art::textNode(face, "txt5", "", {col + 240, 124, 160, 52}, 40, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  codeBox(face, kL + kW - 168, -20);
  caption(face, "capqr", "Scan", "สแกน", {kL + kW - 180, 100, 124, 36});
  std::get<ui::Text>(face.child("capqr")->faceNode(1)->content.back()).align = ui::Align::Center;
  std::get<ui::Text>(face.child("capqr")->faceNode(2)->content.back()).align = ui::Align::Center;
}

void cardselectinside::buildStaff(ui::Node& face) {
  constexpr float band = 104;
  cardBase(face, band);
  header(face, band, "STAFF CARD", "บัตรบุคลากร");
  // Photo 318 x 457.25 on the left.
  face.addRect({kL + 34, kT + band + 12, 338, 477.25f}, theme::kDivider, 14);
  photoBox(face, {kL + 44, kT + band + 22, 318, 457.25f});
  constexpr float col = kL + 410;
  caption(face, "cap1", "Name", "ชื่อ", {col, -150, 300, 40});
  art::textNode(face, "txt1", "", {col, -110, 520, 64}, 46, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  caption(face, "cap2", "Position", "ตำแหน่ง", {col, -26, 300, 40});
  art::textNode(face, "txt2", "", {col, 12, 520, 56}, 38, theme::kText);
  codeBox(face, kL + kW - 168, 140);
  face.addRect({col, 110, 220, 10}, theme::kPrimary, 5);
}

void cardselectinside::buildUser(ui::Node& face) {
  constexpr float band = 130;
  cardBase(face, band);
  header(face, band, "USER CARD", "บัตรผู้ใช้งาน");
  face.addRect({kL + 44, -137, 164, 225}, theme::kDivider, 14);
  photoBox(face, {kL + 56, -125, 140, 201});
  constexpr float col = kL + 250;
  caption(face, "cap1", "User ID", "รหัสผู้ใช้งาน", {col, -110, 400, 44});
  art::textNode(face, "txt1", "", {col, -66, kW - 330, 100}, 76, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  face.addRect({col, 60, 220, 10}, theme::kPrimary, 5);
}

ui::Node& cardselectinside::buildCover() {
  ui::Node& c = addNode("cover");
  c.addRect({kL + 4, kT + 12, kW - 8, kH}, theme::kShadow, kRadius);
  c.addRect({kL, kT, kW, kH}, theme::kPrimary, kRadius);
  c.addRect({kL, kT, kW, 120}, theme::kPrimaryDark, kRadius);
  c.addRect({kL, kT + 84, kW, 36}, theme::kPrimary);
  art::bilingual(c, "title", "Card options", "ตัวเลือกบัตร", {kL + 48, kT + 20, 600, 70}, 44, kWhite);
  art::textNode(c, "idtxt", "", {kL + kW - 448, kT + 20, 400, 70}, 34, kOnRedMuted, ui::Align::Right);

  constexpr float bw = 418, bh = 196, gap = 35;
  constexpr float left = kL + 48, top = kT + 158;
  ui::Node& i1 = coverButton(c, "b1", {left, top, bw, bh}, "Remove card", "ลบบัตร");
  // Bin.
  i1.addRect({-24, -14, 48, 46}, theme::kPrimary, 6);
  i1.addRect({-32, -26, 64, 8}, theme::kPrimary, 4);
  i1.addRect({-10, -34, 20, 8}, theme::kPrimary, 3);
  ui::Node& i2 = coverButton(c, "b2", {left + bw + gap, top, bw, bh}, "Report lost", "แจ้งบัตรหาย");
  // Magnifier.
  i2.addEllipse({-30, -32, 46, 46}, theme::kPrimary);
  i2.addEllipse({-21, -23, 28, 28}, kPaleRed);
  i2.addPolygon({{6, 4}, {14, -4}, {34, 18}, {26, 26}}, theme::kPrimary);
  ui::Node& i3 = coverButton(c, "b3", {left, top + bh + gap, bw, bh}, "Top up", "เติมเงิน");
  // Coin with a plus.
  i3.addEllipse({-32, -32, 64, 64}, theme::kPrimary);
  i3.addRect({-16, -4, 32, 8}, kWhite, 4);
  i3.addRect({-4, -16, 8, 32}, kWhite, 4);
  ui::Node& i4 = coverButton(c, "b4", {left + bw + gap, top + bh + gap, bw, bh}, "Set as main", "ตั้งเป็นบัตรหลัก");
  i4.addPolygon(art::star(0, 2, 34, 15), theme::kPrimary);

  // The main-card badge takes the place of button 4 on the first card.
  ui::Node& badge = c.addNode("main");
  badge.x = left + bw + gap;
  badge.y = top + bh + gap;
  badge.addRect({0, 0, bw, bh}, ui::Color::rgb(0xFFFFFF, 40), 24).stroke = kWhite;
  std::get<ui::Shape>(badge.content.back()).strokeWidth = 4;
  badge.addPolygon(art::star(80, bh / 2, 40, 18), ui::Color::rgb(0xFFD54F));
  art::bilingual(badge, "label", "Main card", "บัตรหลัก", {150, 0, bw - 170, bh}, 40, kWhite);
  badge.visible = false;
  return c;
}

void cardselectinside::showCode(ui::Node& face, const std::string& text) {
  ui::Node* qr = face.child("qrplace");
  if (!qr) return;
  qr->clearContent();
  qr->scaleX = qr->scaleY = 1;
  if (text.empty()) return;
  platform::ImagePtr image = app.platform.qr.encode(text);
  if (!image || image->width <= 0) return;
  ui::Bitmap& b = qr->addBitmap(image, {0, 0, static_cast<float>(image->width), static_cast<float>(image->height)});
  b.smoothing = false;  // keep the modules sharp
  qr->setWidth(100);
  qr->setHeight(100);
}

void cardselectinside::build(int f) {
  if (built_[static_cast<std::size_t>(f - 1)]) return;
  built_[static_cast<std::size_t>(f - 1)] = true;
  ui::Node& face = *faceNode(f);
  switch (f) {
    case 2:
    case 5:
      buildIdOnly(face);
      break;
    case 3:
      buildStudent(face);
      break;
    case 4:
      buildStaff(face);
      break;
    case 6:
    case 7:
      buildUser(face);
      break;
    default:
      buildBlank(face);
      break;
  }
}

void cardselectinside::setup(int f) {
  build(f);
  ui::Node& face = *faceNode(f);
  const int type = f - 1;
  art::showLanguage(face, app.LANG);
  art::showLanguage(cover, app.LANG);
  if (ui::Node* id = cover.child("idtxt")) art::setText(*id, carduser);
  auto text = [&](const char* name, std::string value) {
    if (ui::Node* n = face.child(name)) art::setText(*n, std::move(value));
  };
  switch (type) {
    case 1:
    case 4:
      text("txt1", carduser);
      break;
    case 2: {
      showCode(face, qrText(type, carduser));
      const std::vector<std::string_view> parts = wire::splitViews(cardVAL3, "-");
      text("txt1", cardVAL2);
      text("txt2", cardVAL1);
      text("txt3", carduser);
      text("txt4", std::string(parts[0]));
      text("txt5", parts.size() > 1 ? std::string(parts[1]) : std::string());
      app.images.show(*face.child("imgplace"), PictureKind::StudentPhoto, carduser, 153, 220, LoadStyle::Quiet);
      break;
    }
    case 3: {
      const std::string number = staffNumber(carduser);
      showCode(face, number);
      text("txt1", cardVAL1);
      text("txt2", cardVAL2);
      if (!number.empty()) {
        app.images.show(*face.child("imgplace"), PictureKind::StaffPhoto, number, 318, 457.25f, LoadStyle::Quiet);
      }
      break;
    }
    case 5:
    case 6:
      text("txt1", afterMark(carduser, "G"));
      app.images.show(*face.child("imgplace"), PictureKind::UserPicture, carduser, 140, 201, LoadStyle::Quiet);
      break;
    default:
      break;
  }
  if (ui::Stage* s = stage()) s->markDirty();
}

}  // namespace kelo
