// Classroom artwork: text helpers, the status colours and labels, the panel's buttons, card
// and staff rows.
#include <cmath>

#include "classroom/classroom_art.h"
#include "shell/load_anim.h"
#include "shell/theme.h"

namespace kelo::classroom_art {
namespace {

constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);

}  // namespace

// Seven entries, like kColors in statusColor(). A further status needs both arrays and the upper
// bound tested there.
const StatusLabel kStatusLabels[7] = {
    {"Present", "มาเรียน"}, {"Late", "มาสาย"},      {"Sick leave", "ลาป่วย"},     {"Personal leave", "ลากิจ"},
    {"Absent", "ขาดเรียน"}, {"Activity", "กิจกรรม"}, {"Skipped class", "หนีเรียน"},
};

// Codes 0 to 6 pick from the table; anything else, such as -1 or 7, gets the muted text colour and
// never reads outside the array.
ui::Color statusColor(int code) {
  // Each at least 4.5 : 1 against white text.
  static const ui::Color kColors[7] = {ui::Color::rgb(0x2E7D32), ui::Color::rgb(0xA15C00), ui::Color::rgb(0x1565C0),
                                       ui::Color::rgb(0x6A1B9A), ui::Color::rgb(0xC62828), ui::Color::rgb(0x00695C),
                                       ui::Color::rgb(0x4E342E)};
  return code >= 0 && code < 7 ? kColors[code] : theme::kTextMuted;
}

// For example, "b" and 3 give "b3".
std::string numbered(std::string_view prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// The text entry is created empty so that art::setText() and art::restyle() have something to
// change later; ClassroomView passes an empty box and sizes it in its layout. The parent owns the
// node, so the reference lasts as long as the node stays there.
ui::Node& text(ui::Node& parent, std::string name, ui::Rect box, float size, ui::Color color, ui::Align align,
               ui::FontRole role) {
  ui::Node& n = parent.addNode(std::move(name));
  n.addText("", box, size, color, align, role);
  n.touchable = false;
  return n;
}

// English becomes face 1 and Thai face 2, both with the same box and style. The caller follows up
// with showLanguage() to select one.
ui::Node& bilingual(ui::Node& parent, std::string name, const std::string& en, const std::string& th, ui::Rect box,
                    float size, ui::Color color, ui::Align align, ui::FontRole role) {
  ui::Node& n = parent.addNode(std::move(name));
  n.addFace().addText(en, box, size, color, align, role);
  n.addFace().addText(th, box, size, color, align, role);
  n.touchable = false;
  return n;
}

// Language 0 selects face 1 and language 1 face 2, through the whole subtree. Any node with
// exactly two faces counts as a language pair, including one whose faces mean something else, like
// a staff row's back. ClassroomView therefore passes just swbtn and empty, not itself.
void showLanguage(ui::Node& node, int lang) {
  if (node.faceCount() == 2) node.setFace(lang + 1);
  for (const auto& c : node.children()) showLanguage(*c, lang);
}

// The parent takes ownership of the animation; callers keep the reference and switch its
// visibility.
ui::Node& spinner(ui::Node& parent, platform::Timers& timers, float x, float y, float scale) {
  auto s = std::make_unique<LoadAnim>(timers, ui::Color::rgb(0x888888));
  s->name = "loadshow";
  s->x = x;
  s->y = y;
  s->scaleX = s->scaleY = scale;
  s->touchable = false;
  return parent.add(std::move(s));
}

// Drawn around the origin, so callers place the button by its centre. The transparent square
// follows the target size while the disc stays 120 wide. Clearing first lets layout() call this
// repeatedly.
void drawCameraButton(ui::Node& b, float target) {
  b.clearContent();
  b.addRect({-target / 2, -target / 2, target, target}, ui::Color::rgb(0xFFFFFF, 0));
  b.addEllipse({-60, -60, 120, 120}, ui::Color::rgb(0x000000, 120));
  // A camera: body, lens and the viewfinder bump.
  b.addRect({-34, -18, 68, 44}, kWhite, 8);
  b.addRect({-14, -28, 28, 12}, kWhite, 4);
  b.addEllipse({-14, -10, 28, 28}, ui::Color::rgb(0x555555));
  b.addEllipse({-8, -4, 16, 16}, kWhite);
}

void drawCalendarButton(ui::Node& b, float target) {
  b.clearContent();
  b.addRect({-target / 2, -target / 2, target, target}, ui::Color::rgb(0xFFFFFF, 0));
  b.addEllipse({-56, -56, 112, 112}, theme::kPrimary);
  // A calendar leaf: rings, page, header band and a grid of days.
  b.addRect({-30, -24, 60, 54}, kWhite, 8);
  b.addRect({-30, -24, 60, 16}, ui::Color::rgb(0xF6DCDC), 6);
  b.addRect({-20, -34, 8, 18}, kWhite, 3);
  b.addRect({12, -34, 8, 18}, kWhite, 3);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Columns start at -20, -5 and 10 and rows at -2 and 12, so the grid ends at 20 across and
      // 21 down, inside the page that ends at 30.
      b.addRect({-20 + 15.0f * static_cast<float>(c), -2 + 14.0f * static_cast<float>(r), 10, 9}, theme::kPrimary, 2);
    }
  }
}

void drawSwitchButton(ui::Node& b, const Type& type, float width) {
  b.clearContent();
  const float h = type.target;
  b.addRect({-width / 2, -h / 2, width, h}, ui::Color::rgb(0xFFFFFF, 0));
  // The coloured pill follows the text size but is never taller than the button: small text of 30
  // with a target of 96 gives 66. Its corner radius of half the height makes the ends fully round.
  const float pill = std::min(h, type.small * 2.2f);
  b.addRect({-width / 2, -pill / 2, width, pill}, ui::Color::rgb(0xF6DCDC), pill / 2);
  // Two arrows, one each way.
  const float ax = -width / 2 + pill * 0.55f;
  // The second arrow is the first one turned half a circle about (ax + 4, 0). Change the points of
  // both together to keep them matched.
  b.addPolygon({{ax - 16, -8}, {ax + 10, -8}, {ax + 10, -16}, {ax + 24, -4}, {ax - 16, -4}}, theme::kPrimaryDark);
  b.addPolygon({{ax + 24, 8}, {ax - 2, 8}, {ax - 2, 16}, {ax - 16, 4}, {ax + 24, 4}}, theme::kPrimaryDark);
}

void drawCard(ui::Node& card, float top, float bottom, float halfWidth) {
  card.clearContent();
  // A bottom above the top gives a height of zero rather than a negative one.
  const float h = std::max(0.f, bottom - top);
  // The shadow goes in before the card and 10 lower, so the card covers all of it except a strip
  // along the foot.
  card.addRect({-halfWidth, top + 10, 2 * halfWidth, h}, ui::Color::rgb(0x000000, 14), theme::kCornerRadius * 2);
  card.addRect({-halfWidth, top, 2 * halfWidth, h}, theme::kCard, theme::kCornerRadius * 2);
}

// Face 1 is the normal look and face 2 the alternative. Nothing is cleared here, so a second call
// on the same node would add two more faces; StaffRow::place() checks the face count first.
void drawStaffRowBack(ui::Node& back, float width, float height) {
  back.addFace().addRect({-width / 2, 0, width, height}, ui::Color::rgb(0xFBEFEF), theme::kCornerRadius);
  back.addFace().addRect({-width / 2, 0, width, height}, theme::kBackground, theme::kCornerRadius);
  back.touchable = false;
}

}  // namespace kelo::classroom_art
