// Settings artwork: card, title, seven rows with a heading and a line each, both languages.
#include "profile/settings_art.h"

#include <string>
#include <variant>

#include "shell/theme.h"

namespace kelo::settings_art {
namespace {

// Draws the settings panel as a node tree: shadows and card, then one text face per language, then
// a transparent press layer over each row. Both faces come from the same drawing routine with the
// same row order and sizes, so a position found in one face holds for the other. That shared
// position lets the notification line be rewritten later without a redraw. Drawing must come
// first, since the rewrite works on the returned parts; drawing again replaces the whole tree and
// makes earlier parts outdated.
constexpr float kHalfWidth = 500;
constexpr float kInset = 48;
constexpr float kTop = 36;

struct RowText {
  const char* heading;
  const char* line;
};

// Row 3 removes the account, row 4 opens the device's settings for the app; the others
// say what the app takes from the device and who answers questions.
constexpr RowText kEnglish[kRows] = {
    {"Language", "Follows the device language"},
    {"Calendar", "Years follow the device calendar"},
    {"Remove account", "Removes everything on this device"},
    {"Notifications", "Allow or turn off in device settings"},
    {"Cards and pictures", "Kept by your school"},
    {"Help", "Ask your school office"},
    {"Version", "KELO 1.0.0"},
};

// Must keep the order of kEnglish: the row colour, the chevron and the press layers go by
// position, not by text.
constexpr RowText kThai[kRows] = {
    {"ภาษา", "ใช้ภาษาตามเครื่อง"},
    {"ปฏิทิน", "แสดงปีตามปฏิทินของเครื่อง"},
    {"ลบบัญชีผู้ใช้", "ลบข้อมูลทั้งหมดในเครื่องนี้"},
    {"การแจ้งเตือน", "เปิดหรือปิดในการตั้งค่าเครื่อง"},
    {"บัตรและรูปภาพ", "จัดเก็บโดยโรงเรียน"},
    {"ความช่วยเหลือ", "สอบถามฝ่ายธุรการของโรงเรียน"},
    {"เวอร์ชัน", "KELO 1.0.0"},
};

// Counted from 0, as drawFace's loop does; SettingsScreen's 3 and 4 are the same two rows.
constexpr int kRemoveRow = 2;
constexpr int kSettingsRow = 3;

// Row 4's line by Notifications, English then Thai.
constexpr const char* kNotificationLines[][2] = {
    {"On. Turn off in device settings", "เปิดอยู่ ปิดได้ในการตั้งค่าเครื่อง"},
    {"Off. Tap to turn on in device settings", "ปิดอยู่ แตะเพื่อเปิดในการตั้งค่าเครื่อง"},
    {"Off. Turn on in device settings", "ปิดอยู่ เปิดได้ในการตั้งค่าเครื่อง"},
    {"Tap to allow notifications", "แตะเพื่ออนุญาตการแจ้งเตือน"},
};

// Returns the position of row 4's line in the face's content.
std::size_t drawFace(ui::Node& face, const char* title, const RowText (&rows)[kRows], const Sizes& s, float firstRow) {
  std::size_t notificationsLine = 0;
  // The panel is centred on x = 0, so the text area runs from -452 to 452, which is 904 wide.
  const float w = 2 * kHalfWidth - 2 * kInset;
  const float x = -kHalfWidth + kInset;
  face.addText(title, {x, kTop, w, s.title * 1.6f}, s.title, theme::kText, ui::Align::Left, ui::FontRole::Bold);
  float y = firstRow;
  for (int i = 0; i < kRows; ++i) {
    const ui::Color headingColour = i == kRemoveRow ? theme::kPrimary : theme::kText;
    const float textH = s.body * 1.4f + s.small * 1.5f;
    // Centres the two texts in the row: with body 40, small 30 and a row of 151 they take 101,
    // leaving 25 above and below.
    const float top = y + (s.row - textH) / 2;
    // The 60 units taken off the width end the text at 392, clear of the chevron centred at 436.
    face.addText(rows[i].heading, {x, top, w - 60, s.body * 1.4f}, s.body, headingColour, ui::Align::Left,
                 ui::FontRole::Bold)
        .body = true;
    ui::Text& line =
        face.addText(rows[i].line, {x, top + s.body * 1.4f, w - 60, s.small * 1.5f}, s.small, theme::kTextMuted);
    line.wrap = true;
    if (i == kSettingsRow) {
      // Taken before the chevron is added, while the line is still the last item; afterwards the
      // last item would be the polygon.
      notificationsLine = face.content.size() - 1;
      // A chevron: this row leaves the app for the device's settings.
      const float cx = kHalfWidth - kInset - 16, cy = y + s.row / 2, a = s.small * 0.35f;
      // The fourth point lies inside the left edge and gives the arrowhead its notch.
      face.addPolygon({{cx - a, cy - 2 * a}, {cx + a, cy}, {cx - a, cy + 2 * a}, {cx - a * 0.4f, cy}},
                      theme::kTextMuted);
    }
    y += s.row;
    // Straddles the border between two rows, 1.5 units to either side; the last row has none below
    // it.
    if (i + 1 < kRows) face.addRect({x, y - 1.5f, w, 3}, theme::kDivider);
  }
  return notificationsLine;
}

}  // namespace

Parts draw(ui::Node& setting, const Sizes& s) {
  setting.removeChildren();
  setting.clearContent();
  Parts parts;
  const float firstRow = kTop + s.title * 1.6f + 40;
  // With title 50 and rows of 151 the first row starts at 36 + 80 + 40 = 156, and the height is
  // 156 + 1057 + 48 = 1261.
  parts.height = firstRow + s.row * kRows + 48;
  const ui::Rect card{-kHalfWidth, 0, 2 * kHalfWidth, parts.height};

  ui::Node& inside = setting.addNode("inside");
  // The two black shadows are added before the card, so that it covers them except for the strip
  // showing below.
  inside.addRect({card.x, card.y + 12, card.w, card.h}, ui::Color::rgb(0x000000, 14), theme::kCornerRadius);
  inside.addRect({card.x, card.y + 4, card.w, card.h}, ui::Color::rgb(0x000000, 12), theme::kCornerRadius);
  inside.addRect(card, theme::kCard, theme::kCornerRadius);
  ui::Node& bg = inside.addNode("bg");
  // The position is kept from the English face alone, as the Thai face gets the same items in the
  // same order.
  parts.notificationsLine = drawFace(bg.addFace(), "Settings", kEnglish, s, firstRow);
  drawFace(bg.addFace(), "ตั้งค่า", kThai, s, firstRow);
  parts.inside = &inside;
  parts.bg = &bg;
  for (int i = 0; i < kRows; ++i) {
    ui::Node& row = inside.addNode("b" + std::to_string(i + 1));
    // Has to match the row positions in drawFace, so it uses the same firstRow and row height; the
    // layer stays at alpha 0 until a press raises it.
    row.addRect({-kHalfWidth, firstRow + s.row * static_cast<float>(i), 2 * kHalfWidth, s.row}, theme::kHighlight);
    row.alpha = 0;
    parts.rows[static_cast<size_t>(i)] = &row;
  }
  return parts;
}

void showNotifications(const Parts& parts, Notifications state) {
  // Parts that were not drawn yet have no bg, and the call then changes nothing.
  if (!parts.bg) return;
  for (int lang = 0; lang < 2; ++lang) {
    ui::Node* face = parts.bg->faceNode(lang + 1);
    if (!face || parts.notificationsLine >= face->content.size()) continue;
    if (auto* line = std::get_if<ui::Text>(&face->content[parts.notificationsLine])) {
      // The enum value is the index into the table, so the order of Notifications and that of
      // kNotificationLines must change together.
      line->text = kNotificationLines[static_cast<int>(state)][lang];
    }
  }
}

}  // namespace kelo::settings_art
