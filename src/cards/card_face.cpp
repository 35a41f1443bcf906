// cardselectinside: artwork of the seven faces and the back layer, and the face set-up.
#include "cards/card_face.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/display/stage.h"
#include "platform/platform.h"
#include "server/images.h"
#include "server/picture_paths.h"
#include "shell/app_state.h"
#include "shell/layout.h"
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
constexpr float kCaptionSize = 34;     // the artwork's smallest text, at the card's full size
constexpr float kLine = 1.3f;          // a text row's height for its type size
constexpr float kFoot = kT + kH - 24;  // texts stay above this line
// Above this smallest text the face is drawn for a small card: fewer, larger texts.
constexpr float kRoomyText = 40;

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

// The school mark and name in the header band, and the card kind on its right. On a small
// card the kind takes the whole band beside the mark.
void header(ui::Node& face, float band, std::string en, std::string th, float minText) {
  const float cy = kT + band / 2;
  ui::Node& mark = face.addNode("mark");
  mark.addEllipse({kL + 40, cy - 38, 76, 76}, kWhite);
  mark.addText("K", {kL + 40, cy - 38, 76, 76}, 46, theme::kPrimary, ui::Align::Center, ui::FontRole::Bold);
  if (minText <= kRoomyText) {
    art::textNode(face, "school", "KELO", {kL + 134, cy - 30, 260, 60}, 44, kWhite, ui::Align::Left,
                  ui::FontRole::Bold);
    const float size = std::max(36.0f, minText);
    art::bilingual(face, "kind", std::move(en), std::move(th), {kL + kW - 560, cy - size * 0.7f, 520, size * 1.4f},
                   size, kWhite, ui::Align::Right);
    return;
  }
  const float size = std::min(minText * 1.05f, band * 0.75f);
  art::bilingual(face, "kind", std::move(en), std::move(th), {kL + 140, cy - size * 0.7f, kW - 180, size * 1.4f}, size,
                 kWhite, ui::Align::Left);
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

// A white frame and the code box (`side` square) at (x, y).
ui::Node& codeBox(ui::Node& face, float x, float y, float side) {
  const float margin = side * 0.12f;
  ui::Node& frame = face.addNode("qrframe");
  frame.addRect({x - margin, y - margin, side + 2 * margin, side + 2 * margin}, kWhite, 10).stroke = theme::kDivider;
  std::get<ui::Shape>(frame.content.back()).strokeWidth = 3;
  ui::Node& qr = face.addNode("qrplace");
  qr.x = x;
  qr.y = y;
  return qr;
}

ui::Node& caption(ui::Node& face, std::string name, std::string en, std::string th, ui::Rect box, float size) {
  return art::bilingual(face, std::move(name), std::move(en), std::move(th), box, size, theme::kTextMuted,
                        ui::Align::Left, ui::FontRole::Regular);
}

// Rows of texts laid from `top` down; a row that would pass the foot is not shown.
class Rows {
 public:
  explicit Rows(float top) : y_(top) {}
  float y() const { return y_; }
  // Places `nodes` (already drawn at y = 0 in their row) one row of `height` down.
  bool add(std::initializer_list<ui::Node*> nodes, float height) {
    const bool fits = y_ + height <= kFoot;
    for (ui::Node* n : nodes) {
      n->y = y_;
      n->visible = fits && !full_;
    }
    if (fits && !full_) {
      y_ += height;
    } else {
      full_ = true;
    }
    return fits && !full_;
  }

 private:
  float y_;
  bool full_ = false;
};

// A button of the back layer: white rounded plate, red icon, label, pressed highlight `l`. On
// a small card the icon sits above the label, which then has the plate's width.
ui::Node& coverButton(ui::Node& cover, std::string name, ui::Rect r, std::string en, std::string th, float size) {
  ui::Node& b = cover.addNode(std::move(name));
  b.x = r.x;
  b.y = r.y;
  b.addRect({0, 0, r.w, r.h}, kWhite, 24);
  const bool stacked = size > kRoomyText;
  const ui::Rect label = stacked ? ui::Rect{16, r.h * 0.5f, r.w - 32, r.h * 0.46f} : ui::Rect{150, 0, r.w - 170, r.h};
  art::bilingual(b, "label", std::move(en), std::move(th), label, size, theme::kText,
                 stacked ? ui::Align::Center : ui::Align::Left, ui::FontRole::Bold);
  ui::Node& icon = b.addNode("icon");
  icon.x = stacked ? r.w / 2 : 80;
  icon.y = stacked ? r.h * 0.27f : r.h / 2;
  const float scale = stacked ? std::min(1.0f, r.h * 0.2f / 52) : 1.0f;
  icon.scaleX = icon.scaleY = scale;
  icon.addEllipse({-52, -52, 104, 104}, kPaleRed);
  ui::Node& l = b.addNode("l");
  l.addRect({0, 0, r.w, r.h}, theme::kHighlight, 24);
  l.alpha = 0;
  return icon;
}

}  // namespace

cardselectinside::cardselectinside(const CardServices& given, float scale)
    : ui::Node("inside"), services(given), shownScale(scale), darea(addNode("darea")), cover(buildCover()) {
  // Each face's artwork is drawn when the face is first entered: a card shows one or two of
  // its seven faces, and the card screen builds several cards at once.
  for (int i = 0; i < 7; ++i) addFace();
  build(1);
  for (int f = 1; f <= 7; ++f) onFaceEnter(f, [this, f] { setup(f); });
  darea.addRect({kL, kT, kW, kH}, ui::Color::rgb(0xFFFFFF, 0));
  cover.visible = false;
}

float cardselectinside::minText() const {
  return std::max(kCaptionSize, services.layout.pt(theme::kMinPt) / (shownScale > 0 ? shownScale : 1));
}

float cardselectinside::codeSide() const {
  const float px = shownScale * (services.state.MUL > 0 ? services.state.MUL : 1);
  return std::max(100.0f, kCodeMinPx / (px > 0 ? px : 1));
}

ui::Node& cardselectinside::fitted(ui::Node& face, std::string name, ui::Rect box, float size, ui::Color color,
                                   ui::FontRole role, int lines) {
  ui::Node& n = art::textNode(face, std::move(name), "", box, size, color, ui::Align::Left, role);
  sizeOf_[&n] = size;
  if (lines > 1) linesOf_[&n] = lines;
  return n;
}

void cardselectinside::fit(ui::Node& face, const char* name, std::string text) {
  ui::Node* n = face.child(name);
  if (!n) return;
  const auto size = sizeOf_.find(n);
  if (size == sizeOf_.end()) {
    art::setText(*n, std::move(text));
    return;
  }
  const float least = std::min(size->second, minText());
  const auto lines = linesOf_.find(n);
  if (lines != linesOf_.end()) {
    art::setText(*n, text);
    auto& run = std::get<ui::Text>(n->content.front());
    run.wrap = true;
    // Lines break at words: a third more than the one-line width allows for the breaks. A
    // text that would need more lines even at the smallest size takes one line and is cut.
    const auto fits = [&] {
      return std::ceil(services.stage.textWidth(run) * 1.3f / run.box.w) <= static_cast<float>(lines->second);
    };
    for (run.size = size->second; run.size > least; run.size = std::max(least, run.size * 0.95f)) {
      if (fits()) return;
    }
    if (fits()) return;
  }
  art::fitText(*n, services.stage, std::move(text), size->second, least);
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
  const float m = minText();
  // Nearly opaque, so that its red label reads on the red dashboard tile as on the grey screen.
  face.addRect({kL, kT, kW, kH}, ui::Color::rgb(0xFFFFFF, 235), kRadius);
  for (float x = kL + 60; x < kL + kW - 60; x += 56) {
    face.addRect({x, kT + 10, 30, 6}, theme::kPrimary);
    face.addRect({x, kT + kH - 16, 30, 6}, theme::kPrimary);
  }
  for (float y = kT + 60; y < kT + kH - 60; y += 56) {
    face.addRect({kL + 10, y, 6, 30}, theme::kPrimary);
    face.addRect({kL + kW - 16, y, 6, 30}, theme::kPrimary);
  }
  // The plus shrinks on a small card, where the texts below it grow.
  const float label = std::max(46.0f, m * 1.1f);
  const float hint = std::max(theme::kSmallSize, m);
  ui::Node& h = art::bilingual(face, "hint", "Scan the linking QR code of a student, staff or user card",
                               "สแกนคิวอาร์โค้ดเชื่อมต่อของบัตรนักเรียน บุคลากร หรือผู้ใช้งาน", {kL + 50, 0, kW - 100, hint},
                               hint, theme::kText, ui::Align::Center, ui::FontRole::Regular);
  // The hint's lines in the longer language (breaks at words take about a sixth more), with room
  // for Thai marks above and below each.
  float lines = 2;
  for (int f = 1; f <= 2; ++f) {
    const ui::Text& run = std::get<ui::Text>(h.faceNode(f)->content.back());
    lines = std::max(lines, std::ceil(services.stage.textWidth(run) * 1.15f / run.box.w));
  }
  const float hintH = std::min(lines, 3.0f) * hint * 1.5f;
  const float plus = std::clamp(kH - 150 - label * kLine - hintH, 100.0f, 180.0f);
  const float top = std::max(kT, kT + (kH - plus - 30 - label * kLine - hintH) / 2);
  ui::Node& mark = face.addNode("plus");
  mark.y = top + plus / 2;
  mark.scaleX = mark.scaleY = plus / 180;
  mark.addEllipse({-90, -90, 180, 180}, theme::kPrimary);
  mark.addRect({-50, -6, 100, 12}, kWhite, 6);
  mark.addRect({-6, -50, 12, 100}, kWhite, 6);
  const float labelY = top + plus + 20;
  art::bilingual(face, "label", "Add a card", "เพิ่มบัตร", {kL, labelY, kW, label * kLine}, label, theme::kPrimary,
                 ui::Align::Center);
  face.moveToTop(h);
  for (int f = 1; f <= 2; ++f) {
    ui::Text& run = std::get<ui::Text>(h.faceNode(f)->content.back());
    run.wrap = true;
    run.box.y = labelY + label * kLine + 10;
    run.box.h = hintH;
  }
}

void cardselectinside::buildIdOnly(ui::Node& face) {
  const float m = minText();
  constexpr float band = 130;
  cardBase(face, band);
  header(face, band, "ID CARD", "บัตรประจำตัว", m);
  Rows rows(-110);
  rows.add({&caption(face, "cap1", "Card ID", "รหัสบัตร", {kL + 80, 0, kW - 160, m * kLine}, m)}, m * kLine);
  const float size = std::max(92.0f, m * 1.4f);
  rows.add({&fitted(face, "txt1", {kL + 80, 0, kW - 160, size * kLine}, size, theme::kText)}, size * kLine);
  face.addRect({kL + 80, rows.y() + 6, 220, 10}, theme::kPrimary, 5);
}

void cardselectinside::buildStudent(ui::Node& face) {
  const float m = minText();
  const float band = 130;
  cardBase(face, band);
  header(face, band, "STUDENT CARD", "บัตรนักเรียน", m);
  // The name across the card under the band; under it the photo (153 x 220) on the left, the
  // code on the right and the other texts between them, as many as the card has room for.
  const float name = std::max(48.0f, m * 1.1f);
  fitted(face, "txt2", {kL + 44, kT + band + 12, kW - 88, name * kLine}, name, theme::kText);
  const float body = kT + band + 12 + name * kLine + 8;
  face.addRect({kL + 44, body, 177, 244}, theme::kDivider, 14);
  photoBox(face, {kL + 56, body + 12, 153, 220});
  const float side = std::min(codeSide(), (kFoot + 12 - body) / 1.24f);
  const float codeX = kL + kW - 44 - side;
  sizeOf_[&codeBox(face, codeX, body + side * 0.12f, side)] = side;
  const float col = kL + 252;
  const float colW = codeX - side * 0.12f - 20 - col;
  const float id = std::max(46.0f, m * 1.1f);
  const float value = std::max(40.0f, m);
  // The class and number matter more than the id's caption: a small card drops the caption
  // when the id, the class block and the caption would not all fit.
  const bool captioned = body + (m + id + m + value) * kLine <= kFoot;
  Rows rows(body);
  ui::Node& idCaption = caption(face, "cap3", "Student ID", "รหัสนักเรียน", {col, 0, colW, m * kLine}, m);
  idCaption.visible = captioned;
  if (captioned) rows.add({&idCaption}, m * kLine);
  rows.add({&fitted(face, "txt3", {col, 0, colW, id * kLine}, id, theme::kPrimary)}, id * kLine);
  // Class and number side by side, each under its caption: one block.
  const float half = colW * 0.55f;
  ui::Node& cap4 = caption(face, "cap4", "Class", "ชั้น", {col, 0, half - 12, m * kLine}, m);
  ui::Node& cap5 = caption(face, "cap5", "No.", "เลขที่", {col + half, 0, colW - half, m * kLine}, m);
  ui::Node& txt4 = fitted(face, "txt4", {col, m * kLine, half - 12, value * kLine}, value, theme::kText);
  ui::Node& txt5 = fitted(face, "txt5", {col + half, m * kLine, colW - half, value * kLine}, value, theme::kText);
  rows.add({&cap4, &cap5, &txt4, &txt5}, (m + value) * kLine);
  // The school's name, where there is room for it.
  rows.add({&fitted(face, "txt1", {col, 0, colW, m * kLine}, m, theme::kTextMuted, ui::FontRole::Regular)}, m * kLine);
  ui::Node& scan = caption(face, "capqr", "Scan", "สแกน", {codeX - 20, 0, side + 40, m * kLine}, m);
  for (int f = 1; f <= 2; ++f) std::get<ui::Text>(scan.faceNode(f)->content.back()).align = ui::Align::Center;
  scan.y = body + side * 1.24f + 4;
  scan.visible = scan.y + m * kLine <= kFoot + 24;
}

void cardselectinside::buildStaff(ui::Node& face) {
  const float m = minText();
  const bool roomy = m <= kRoomyText;
  constexpr float band = 104;
  cardBase(face, band);
  header(face, band, "STAFF CARD", "บัตรบุคลากร", m);
  // Photo 318 x 457.25 on the left (on a small card at 0.8 of that, to give the texts room);
  // the code in the foot on the right.
  const float photo = roomy ? 1.0f : 0.8f;
  const float pw = 318 * photo, ph = 457.25f * photo;
  face.addRect({kL + 34, kT + band + 12, pw + 20, ph + 20}, theme::kDivider, 14);
  sizeOf_[&photoBox(face, {kL + 44, kT + band + 22, pw, ph})] = photo;
  const float col = kL + 34 + pw + 20 + 38;
  const float colW = kL + kW - 40 - col;
  const float side = std::min(codeSide(), kH - band - 60);
  const float codeX = kL + kW - 44 - side;
  const float codeY = kFoot - side * 1.12f + 12;
  sizeOf_[&codeBox(face, codeX, codeY, side)] = side;
  // Texts above the code keep the column's width; beside it they stop short of it. On a small
  // card the captions give way to the name and position, which may take two lines each.
  const float name = roomy ? std::max(46.0f, m * 1.1f) : m;
  const float value = std::max(38.0f, m);
  const int lines = roomy ? 1 : 2;
  Rows rows(kT + band + (roomy ? 24 : 12));
  auto width = [&](float height) {
    return rows.y() + height > codeY - side * 0.12f - 8 ? codeX - side * 0.12f - 16 - col : colW;
  };
  if (roomy) rows.add({&caption(face, "cap1", "Name", "ชื่อ", {col, 0, colW, m * kLine}, m)}, m * kLine);
  const float nameH = name * kLine * static_cast<float>(lines);
  rows.add({&fitted(face, "txt1", {col, 0, width(nameH), nameH}, name, theme::kText, ui::FontRole::Bold, lines)},
           nameH);
  if (roomy)
    rows.add({&caption(face, "cap2", "Position", "ตำแหน่ง", {col, 0, width(m * kLine), m * kLine}, m)}, m * kLine);
  const float valueH = value * kLine * static_cast<float>(lines);
  rows.add({&fitted(face, "txt2", {col, 0, width(valueH), valueH}, value, theme::kText, ui::FontRole::Regular, lines)},
           valueH);
}

void cardselectinside::buildUser(ui::Node& face) {
  const float m = minText();
  constexpr float band = 130;
  cardBase(face, band);
  header(face, band, "USER CARD", "บัตรผู้ใช้งาน", m);
  face.addRect({kL + 44, -137, 164, 225}, theme::kDivider, 14);
  photoBox(face, {kL + 56, -125, 140, 201});
  constexpr float col = kL + 250;
  Rows rows(-130);
  rows.add({&caption(face, "cap1", "User ID", "รหัสผู้ใช้งาน", {col, 0, kW - 290, m * kLine}, m)}, m * kLine);
  const float size = std::max(76.0f, m * 1.3f);
  rows.add({&fitted(face, "txt1", {col, 0, kW - 290, size * kLine}, size, theme::kText)}, size * kLine);
  face.addRect({col, rows.y() + 6, 220, 10}, theme::kPrimary, 5);
}

ui::Node& cardselectinside::buildCover() {
  // On a small card the band narrows and the buttons grow to the press area's size; their
  // labels then sit under the icons.
  const float m = minText();
  const float title = std::max(44.0f, m);
  // The band stays a place to tap the card back to its face.
  const float band = m > kRoomyText ? title * 1.5f : 120.0f;
  ui::Node& c = addNode("cover");
  c.addRect({kL + 4, kT + 12, kW - 8, kH}, theme::kShadow, kRadius);
  c.addRect({kL, kT, kW, kH}, theme::kPrimary, kRadius);
  c.addRect({kL, kT, kW, band}, theme::kPrimaryDark, kRadius);
  c.addRect({kL, kT + band - kRadius, kW, kRadius}, theme::kPrimary);
  const float titleY = kT + (band - title * kLine) / 2;
  art::bilingual(c, "title", "Card options", "ตัวเลือกบัตร", {kL + 48, titleY, 560, title * kLine}, title, kWhite);
  art::textNode(c, "idtxt", "", {kL + kW - 348, titleY, 300, title * kLine}, std::max(34.0f, m), kOnRedMuted,
                ui::Align::Right);

  const float gap = m > kRoomyText ? 12.0f : 35.0f;
  const float left = m > kRoomyText ? kL + 24 : kL + 48;
  const float bw = (kW - 2 * (left - kL) - gap) / 2;
  const float top = kT + band + gap;
  const float bh = m > kRoomyText ? (kT + kH - gap - top - gap) / 2 : 196;
  const float label = std::max(38.0f, m);
  ui::Node& i1 = coverButton(c, "b1", {left, top, bw, bh}, "Remove card", "ลบบัตร", label);
  // Bin.
  i1.addRect({-24, -14, 48, 46}, theme::kPrimary, 6);
  i1.addRect({-32, -26, 64, 8}, theme::kPrimary, 4);
  i1.addRect({-10, -34, 20, 8}, theme::kPrimary, 3);
  ui::Node& i2 = coverButton(c, "b2", {left + bw + gap, top, bw, bh}, "Report lost", "แจ้งบัตรหาย", label);
  // Magnifier.
  i2.addEllipse({-30, -32, 46, 46}, theme::kPrimary);
  i2.addEllipse({-21, -23, 28, 28}, kPaleRed);
  i2.addPolygon({{6, 4}, {14, -4}, {34, 18}, {26, 26}}, theme::kPrimary);
  ui::Node& i3 = coverButton(c, "b3", {left, top + bh + gap, bw, bh}, "Top up", "เติมเงิน", label);
  // Coin with a plus.
  i3.addEllipse({-32, -32, 64, 64}, theme::kPrimary);
  i3.addRect({-16, -4, 32, 8}, kWhite, 4);
  i3.addRect({-4, -16, 8, 32}, kWhite, 4);
  ui::Node& i4 = coverButton(c, "b4", {left + bw + gap, top + bh + gap, bw, bh}, "Set as main", "ตั้งเป็นบัตรหลัก", label);
  i4.addPolygon(art::star(0, 2, 34, 15), theme::kPrimary);

  // The main-card badge takes the place of button 4 on the first card.
  ui::Node& badge = c.addNode("main");
  badge.x = left + bw + gap;
  badge.y = top + bh + gap;
  badge.addRect({0, 0, bw, bh}, theme::kPrimaryDark, 24).stroke = kWhite;  // white text at 7:1
  std::get<ui::Shape>(badge.content.back()).strokeWidth = 4;
  const bool stacked = label > kRoomyText;
  badge.addPolygon(stacked ? art::star(bw / 2, bh * 0.27f, 36, 16) : art::star(80, bh / 2, 40, 18),
                   ui::Color::rgb(0xFFD54F));
  art::bilingual(badge, "label", "Main card", "บัตรหลัก",
                 stacked ? ui::Rect{16, bh * 0.5f, bw - 32, bh * 0.46f} : ui::Rect{150, 0, bw - 170, bh},
                 std::max(40.0f, m), kWhite, stacked ? ui::Align::Center : ui::Align::Left);
  badge.visible = false;
  return c;
}

void cardselectinside::showCode(ui::Node& face, const std::string& text) {
  ui::Node* qr = face.child("qrplace");
  if (!qr) return;
  qr->clearContent();
  qr->scaleX = qr->scaleY = 1;
  if (text.empty()) return;
  platform::ImagePtr image = services.platform.qr.encode(text);
  if (!image || image->width <= 0) return;
  ui::Bitmap& b = qr->addBitmap(image, {0, 0, static_cast<float>(image->width), static_cast<float>(image->height)});
  b.smoothing = false;  // keep the modules sharp
  const auto side = sizeOf_.find(qr);
  qr->setWidth(side == sizeOf_.end() ? 100 : side->second);
  qr->setHeight(side == sizeOf_.end() ? 100 : side->second);
}

void cardselectinside::build(int f) {
  const float m = minText();
  float& builtFor = builtFor_[static_cast<std::size_t>(f - 1)];
  if (builtFor == m) return;
  ui::Node& face = *faceNode(f);
  // Drawn before for another type size (the screen's scale changed): drawn anew.
  for (const auto& c : face.children()) {
    sizeOf_.erase(c.get());
    linesOf_.erase(c.get());
  }
  face.removeChildren();
  face.clearContent();
  builtFor = m;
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
  art::showLanguage(face, services.state.LANG);
  art::showLanguage(cover, services.state.LANG);
  if (ui::Node* id = cover.child("idtxt")) {
    art::fitText(*id, services.stage, carduser, std::max(34.0f, minText()), std::max(34.0f, minText()));
  }
  switch (type) {
    case 1:
    case 4:
      fit(face, "txt1", carduser);
      break;
    case 2: {
      showCode(face, qrText(type, carduser));
      const std::vector<std::string_view> parts = wire::splitViews(cardVAL3, "-");
      fit(face, "txt1", cardVAL2);
      fit(face, "txt2", cardVAL1);
      fit(face, "txt3", carduser);
      fit(face, "txt4", std::string(parts[0]));
      fit(face, "txt5", parts.size() > 1 ? std::string(parts[1]) : std::string());
      services.images.show(*face.child("imgplace"), PictureKind::StudentPhoto, carduser, 153, 220, LoadStyle::Quiet);
      break;
    }
    case 3: {
      const std::string number = staffNumber(carduser);
      showCode(face, number);
      fit(face, "txt1", cardVAL1);
      fit(face, "txt2", cardVAL2);
      if (!number.empty()) {
        ui::Node& box = *face.child("imgplace");
        const float photo = sizeOf_.count(&box) ? sizeOf_[&box] : 1.0f;
        services.images.show(box, PictureKind::StaffPhoto, number, 318 * photo, 457.25f * photo, LoadStyle::Quiet);
      }
      break;
    }
    case 5:
    case 6:
      fit(face, "txt1", afterMark(carduser, "G"));
      services.images.show(*face.child("imgplace"), PictureKind::UserPicture, carduser, 140, 201, LoadStyle::Quiet);
      break;
    default:
      break;
  }
  if (ui::Stage* s = stage()) s->markDirty();
}

}  // namespace kelo
