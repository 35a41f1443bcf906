// Classroom artwork of the student rows: backing, status badges and action buttons.
#include "classroom/classroom_art.h"
#include "shell/theme.h"

namespace kelo::classroom_art {
namespace {

// Draws the fixed artwork of a student row: backing, status badge and action buttons.
// drawStatusBadge can be called again on the same node, as it keeps one child per look and
// switches which is visible. drawRowBack and drawActionButton add shapes on each call without
// clearing old ones, so they suit a freshly made node.
constexpr ui::Color kWhite = ui::Color::rgb(0xFFFFFF);

// The badge's glyph of status `code`, drawn white around the origin within `r`.
void glyph(ui::Node& face, int code, float r) {
  // The glyphs are laid out for a radius of 26 and scaled to `r`: at 24, u is about 0.92 and the
  // tick's right end at 15 lands near 13.8.
  const float u = r / 26;
  switch (code) {
    case 0:  // a tick
      face.addPolygon(
          {{-13 * u, 0}, {-7 * u, -6 * u}, {-3 * u, -2 * u}, {9 * u, -14 * u}, {15 * u, -8 * u}, {-3 * u, 10 * u}},
          kWhite);
      break;
    case 1:  // a clock
      face.addEllipse({-14 * u, -14 * u, 28 * u, 28 * u}, kWhite);
      // The hands take the badge's own colour, so they look cut out of the white face.
      face.addRect({-2 * u, -10 * u, 4 * u, 12 * u}, statusColor(1));
      face.addRect({-2 * u, -2 * u, 10 * u, 4 * u}, statusColor(1));
      break;
    case 2:  // a cross of care
      face.addRect({-4 * u, -13 * u, 8 * u, 26 * u}, kWhite);
      face.addRect({-13 * u, -4 * u, 26 * u, 8 * u}, kWhite);
      break;
    case 3:  // a letter
      face.addRect({-13 * u, -9 * u, 26 * u, 18 * u}, kWhite, 2 * u);
      face.addPolygon(
          {{-11 * u, -7 * u}, {0, 2 * u}, {11 * u, -7 * u}, {11 * u, -4 * u}, {0, 5 * u}, {-11 * u, -4 * u}},
          statusColor(3));
      break;
    case 4:  // a cross
      face.addPolygon({{-12 * u, -8 * u}, {-8 * u, -12 * u}, {12 * u, 8 * u}, {8 * u, 12 * u}}, kWhite);
      face.addPolygon({{8 * u, -12 * u}, {12 * u, -8 * u}, {-8 * u, 12 * u}, {-12 * u, 8 * u}}, kWhite);
      break;
    case 5:  // a flag
      face.addRect({-10 * u, -13 * u, 4 * u, 26 * u}, kWhite);
      face.addPolygon({{-6 * u, -13 * u}, {12 * u, -7 * u}, {-6 * u, -1 * u}}, kWhite);
      break;
    // Reached by status 6, as drawStatusBadge passes no code above it.
    default:  // a door left open
      face.addRect({-10 * u, -13 * u, 16 * u, 26 * u}, kWhite, 2 * u);
      face.addPolygon({{6 * u, -10 * u}, {13 * u, -2 * u}, {6 * u, 6 * u}}, kWhite);
      break;
  }
}

}  // namespace

void drawStatusBadge(ui::Node& badge, int code, float r) {
  // Runs on the first call only. The order of creation is a rule: "none" comes first, so the mark
  // of a code sits at code + 1.
  if (badge.children().empty()) {
    badge.addNode("none");
    for (int c = 0; c < kStatusCount; ++c) badge.addNode(numbered("s", c));
    badge.touchable = false;
  }
  const bool marked = code >= 0 && code < kStatusCount;
  // Hiding all before showing one leaves exactly one child visible, whatever was shown before.
  for (const auto& mark : badge.children()) mark->visible = false;
  // Code 3 picks child 4; -1 or 7 picks child 0, which stays empty.
  ui::Node& shown = *badge.children()[marked ? static_cast<size_t>(code) + 1 : 0];
  shown.visible = true;
  // A mark is drawn the first time it shows: most rows show one or two of them.
  if (marked && shown.content.empty()) {
    // Drawn first and 4 units larger, so a white rim stays around the coloured disc: 56 across
    // under 48 for a radius of 24.
    shown.addEllipse({-r - 4, -r - 4, 2 * r + 8, 2 * r + 8}, kWhite);
    shown.addEllipse({-r, -r, 2 * r, 2 * r}, statusColor(code));
    glyph(shown, code, r);
  }
}

void drawRowBack(ui::Node& row, float width, float height) {
  row.addRect({-width / 2, 0, width, height}, theme::kCard);
  row.addRect({-width / 2 + 24, height - 2, width - 48, 2}, theme::kDivider);
}

void drawActionButton(ui::Node& inner, bool status, float w, float h, const Type& type) {
  const ui::Color fill = status ? theme::kPrimary : ui::Color::rgb(0x5F6368);
  inner.addRect({0, 0, w, h}, fill);
  const float cx = w / 2;
  // Icon and label share the height: at 163 the icon centres near 52 and the label runs from about
  // 90 to 155.
  const float iy = h * 0.32f;
  if (status) {
    // A clipboard with a tick.
    inner.addRect({cx - 18, iy - 22, 36, 44}, kWhite, 5);
    inner.addRect({cx - 9, iy - 27, 18, 10}, ui::Color::rgb(0xF6DCDC), 3);
    inner.addPolygon(
        {{cx - 10, iy + 2}, {cx - 6, iy - 2}, {cx - 2, iy + 2}, {cx + 8, iy - 8}, {cx + 12, iy - 4}, {cx - 2, iy + 10}},
        fill);
  } else {
    // Three dots 14 wide, 22 apart: in a button 180 wide they start at 61, 83 and 105.
    for (int i = -1; i <= 1; ++i) inner.addEllipse({cx - 7 + 22.0f * static_cast<float>(i), iy - 7, 14, 14}, kWhite);
  }
  const ui::Rect label{4, h * 0.55f, w - 8, h * 0.4f};
  // Both languages are added here; the day list picks the face when it calls showLanguage on the
  // row's addon.
  bilingual(inner, "label", status ? "Status" : "More", status ? "สถานะ" : "เพิ่มเติม", label, type.small, kWhite,
            ui::Align::Center, ui::FontRole::Bold);
}

}  // namespace kelo::classroom_art
