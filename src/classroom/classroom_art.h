// Classroom artwork: the register panel, the staff rows, the day list, the student rows with
// their status badges and action buttons, and the check-in status popup.
#pragma once

#include <string>
#include <string_view>

#include "platform/display/node.h"
#include "platform/timers.h"

namespace kelo::classroom_art {

// Sizes of one build, in design units: the type scale and the smallest press area.
struct Type {
  float title = 54;
  float heading = 44;
  float body = 38;
  float small = 30;
  float target = 132;
};

// The two labels of each status code 0 to 6 (English, Thai).
struct StatusLabel {
  const char* en;
  const char* th;
};
inline constexpr int kStatusCount = 7;
extern const StatusLabel kStatusLabels[kStatusCount];
ui::Color statusColor(int code);

// `prefix` followed by the number `n` ("row3").
std::string numbered(std::string_view prefix, int n);
// A node holding one text run.
ui::Node& text(ui::Node& parent, std::string name, ui::Rect box, float size, ui::Color color,
               ui::Align align = ui::Align::Left, ui::FontRole role = ui::FontRole::Regular);
// A node with an English face 1 and a Thai face 2, one text run each.
ui::Node& bilingual(ui::Node& parent, std::string name, const std::string& en, const std::string& th, ui::Rect box,
                    float size, ui::Color color, ui::Align align = ui::Align::Left,
                    ui::FontRole role = ui::FontRole::Bold);
// Shows face lang + 1 on `node` and every node below it that has two faces.
void showLanguage(ui::Node& node, int lang);
// A static grey spinner (shown while a picture loads).
ui::Node& spinner(ui::Node& parent, platform::Timers& timers, float x, float y, float scale);

// Panel: the header's camera button, the calendar button and the classroom switch pill, each
// drawn around its centre in a square press area of side `target`.
void drawCameraButton(ui::Node& button, float target);
void drawCalendarButton(ui::Node& button, float target);
void drawSwitchButton(ui::Node& button, const Type& type, float width);
// The white card behind the header texts and the day list, from `top` to `bottom`.
void drawCard(ui::Node& card, float top, float bottom, float halfWidth);
// A staff row's backing: the homeroom look (face 1) and the alternative look (face 2).
void drawStaffRowBack(ui::Node& back, float width, float height);

// Rows: the status badge shows one of its children: "none" (no mark) or "s0" to "s6", the
// mark of that status code (any other code shows none).
void drawStatusBadge(ui::Node& badge, int code, float radius);
// A student row's backing and divider (its own content), `width` wide and `height` tall
// from x = -width/2.
void drawRowBack(ui::Node& row, float width, float height);
// An action button's inner part: fill, icon and label, in a box `w` x `h` from the origin.
void drawActionButton(ui::Node& inner, bool status, float w, float h, const Type& type);

// Popup: the popup's language faces (title, status labels, command labels), the status
// buttons' marks (the look of a status not chosen) and the command buttons' press areas.
struct PopupGeometry {
  float width = 960;
  float height = 1400;
  float top = -700;
  ui::Rect photo;
  ui::Rect prompt;
  ui::Rect status[kStatusCount];
  ui::Rect clear;
  ui::Rect confirm;
  ui::Rect close;
};
PopupGeometry popupGeometry(const Type& type);
void drawPopupFace(ui::Node& face, const PopupGeometry& g, const Type& type, int lang);
void drawStatusMark(ui::Node& mark, int code, ui::Rect box, const Type& type);
// A press area over `box` whose pressed state is its opacity (0 at rest).
void drawPressArea(ui::Node& button, ui::Rect box, float radius);

}  // namespace kelo::classroom_art
