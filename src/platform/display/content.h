// What a node draws: shapes, text runs, bitmaps, and the editable text field.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/geometry.h"
#include "platform/image.h"

namespace ui {

enum class ShapeKind { Rect, RoundRect, Ellipse, Polygon };

struct Shape {
  ShapeKind kind = ShapeKind::Rect;
  Rect rect;                  // Rect, RoundRect, Ellipse: the box
  float radius = 0;           // RoundRect corner radius
  std::vector<Point> points;  // Polygon corners, closed
  Color fill = Color::rgb(0xFFFFFF);
  Color stroke = Color::rgb(0, 0);
  float strokeWidth = 0;

  Rect box() const;
  bool contains(Point p) const;
};

// Font roles; the renderer picks Noto Sans or Noto Sans Thai by the text's script.
enum class FontRole { Regular, Bold };
enum class Align { Left, Center, Right };

struct Text {
  std::string text;  // UTF-8
  float size = 32;   // pixel size of the font, in the node's units
  Color color = Color::rgb(0x333333);
  FontRole role = FontRole::Regular;
  Align align = Align::Left;
  // The box the text is laid out in: horizontally by `align`, vertically centred. With
  // `wrap`, lines break at the box width.
  Rect box;
  bool wrap = false;
  // The main reading text of a row, a paragraph or a message (not a title, label, caption,
  // badge or figure): the type scale holds it to the body sizes.
  bool body = false;
};

struct Bitmap {
  platform::ImagePtr image;
  Rect rect;  // where the picture is drawn; empty: at (0, 0) in its own pixel size
  bool smoothing = true;

  Rect box() const;
};

using Drawable = std::variant<Shape, Text, Bitmap>;

Rect boxOf(const Drawable& drawable);

enum class Key { Enter, Backspace, Tab, Escape, Left, Right, Up, Down };

// An editable single-line text field. The stage routes typing to the focused field.
struct TextField {
  std::string text;  // UTF-8
  Text style;        // font, colour, alignment and box of the typed text
  bool masked = false;
  bool focused = false;
  std::size_t maxChars = 256;
  std::function<void()> onChange;
  std::function<void()> onFocusIn;
  std::function<void()> onFocusOut;
  std::function<void(Key)> onKey;

  // The text as drawn: bullets in place of the characters while masked.
  std::string shown() const;
};

}  // namespace ui
