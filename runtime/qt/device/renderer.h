// Renderer: draws the ui::Node tree with QPainter, with cached text layouts and pictures.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <QStaticText>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/display/stage.h"

namespace runtime {

class Renderer {
 public:
  Renderer();

  // Draws the whole stage into `target` (stage pixels; the target's size clips) and counts
  // a draw.
  void render(QImage& target, const ui::Stage& stage);
  // Draws the stage with `painter` as it stands (its transform maps stage pixels).
  void paint(QPainter& painter, const ui::Stage& stage);
  std::uint64_t draws() const { return draws_; }
  // Counts since construction: nodes whose content was drawn, subtree pictures made, and
  // projections of turned pictures made.
  std::uint64_t nodesDrawn() const { return nodesDrawn_; }
  std::uint64_t picturesMade() const { return picturesMade_; }
  std::uint64_t projectionsMade() const { return projectionsMade_; }

  // Noto Sans, falling back to Noto Sans Thai, at a pixel size.
  static QFont font(ui::FontRole role, float size);
  // Size of a text run as laid out (wrapped at its box width when it wraps).
  QSizeF measure(const ui::Text& text);
  // Where a run's letters, drawn as `shown`, are laid out in its node's coordinates.
  QRectF letters(const ui::Text& text, const std::string& shown);
  // Loads fonts and glyphs for Latin and Thai in both roles, so that later screens are quick.
  void warmFonts();

  // Transform of a node on the stage: the 2D transform of the node under `parent`, with
  // rotation about x and y projected through the stage perspective.
  static QTransform nodeTransform(const ui::Node& node, const QTransform& parent, const ui::Stage& stage);
  // The part of `frame` that the stage's still, flat, unfaded shapes paint opaque, where a
  // frame is not laid on white first.
  static QRegion opaqueCover(const ui::Stage& stage, const QRect& frame);

 private:
  struct TextEntry {
    QStaticText text;
    QFont font;
    QSizeF size;
    std::uint64_t used = 0;
  };
  struct Sprite {
    QImage image;
    QPointF origin;  // where the shape's box corner lies in the picture
    std::uint64_t used = 0;
  };
  // A subtree drawn once, flat, in its node's own units at `scale` device pixels a unit,
  // and drawn again from the picture while the subtree's revision stays the same.
  struct Picture {
    QImage image;
    std::uint64_t revision = 0;
    QPointF origin;  // the node-space point at the picture's top-left corner
    QPointF phase;   // picture pixels by which the drawing is shifted from that corner
    QPointF lastAt;  // frame pixels where that corner lay in the last frame
    QRectF ink;      // where the subtree draws, in its units
    QRectF covered;  // the part of `ink` the picture holds
    QSizeF scale;
    std::uint64_t used = 0;
    // A turned picture projected once onto a piece of the frame, copied again while its
    // projection only shifts (within kProjectionSlack pixels at every corner).
    QImage projected;
    QRect projectedArea;         // frame pixels the projection covers
    QPolygonF projectedCorners;  // the picture's corners as projected then
    QPolygonF lastCorners;       // and as projected in the last frame
  };
  // The part of a faded group that lies over its backdrop, drawn over the backdrop's colour
  // in frame pixels under the group's transform `under`.
  struct OverBackdrop {
    QImage image;
    std::uint64_t revision = 0;
    QRect area;
    QTransform under;
    std::uint64_t used = 0;
  };
  // The last frame's subtree revision of a flat subtree, to tell one that stays the same.
  struct Sighting {
    std::uint64_t revision = 0;
    std::uint64_t seen = 0;
  };
  struct Frame {
    QPainter& painter;
    const ui::Stage& stage;
    QRect targetRect;
    bool picturing = false;  // drawing into a picture, which is itself the cache
  };

  void drawNode(Frame& f, const ui::Node& node, const QTransform& parent, float opacity, bool asFace = false);
  // Draws `node` (transform `t` on the stage) from its picture, made or re-made as needed;
  // false when the subtree cannot be drawn that way.
  bool drawFromPicture(Frame& f, const ui::Node& node, const QTransform& t, const QSizeF& scale, float opacity);
  // Whether a flat subtree drawn under `t` was the same in the frame before, so that it
  // only moves and is drawn from its picture.
  bool unchangedSinceLastFrame(Frame& f, const ui::Node& node, const QTransform& t);
  // A faded group whose first child is an opaque rectangle over the whole frame (a launch
  // screen's backdrop): the backdrop is filled faded and only the rest is pictured; false
  // when the group is not of that kind.
  bool drawFadedOverBackdrop(Frame& f, const ui::Node& node, const QTransform& t, float opacity);
  static const ui::Shape* backdropOf(const Frame& f, const ui::Node& node, const QTransform& t);
  // Whether a subtree turned in depth (transform `t`) draws wholly outside the frame and the
  // clip, by the ink its picture holds or would hold.
  bool turnedOutOfSight(const Frame& f, const ui::Node& node, const QTransform& t);
  // Draws a picture under a projected transform through its cached projection.
  void drawProjected(Frame& f, Picture& pic, const QTransform& fromPicture, float opacity, bool remade);
  void drawContents(Frame& f, const ui::Node& node, const QTransform& t, float opacity);
  void drawShape(QPainter& p, const ui::Shape& shape);
  // A curved shape under a plain scale is drawn once into a picture and copied after.
  bool drawShapeSprite(QPainter& p, const ui::Shape& shape);
  void drawText(QPainter& p, const ui::Text& text, const QTransform& t);
  void drawBitmap(QPainter& p, const ui::Bitmap& bitmap, const QTransform& t);
  void drawField(QPainter& p, const ui::TextField& field, const QTransform& t);
  TextEntry& layout(const ui::Text& text, const std::string& shown);
  // Where a text run's glyphs fall in its node's units (its box included).
  QRectF textInk(const ui::Text& text, const std::string& shown);
  // Where a subtree draws, in its node's units: boxes, texts as laid out, clipped by masks.
  QRectF inkBounds(const ui::Node& node);
  void sweepCaches();

  std::unordered_map<std::string, TextEntry> texts_;
  std::unordered_map<std::string, Sprite> sprites_;
  std::unordered_map<const ui::Node*, Picture> pictures_;
  std::unordered_map<const ui::Node*, Sighting> sightings_;
  std::unordered_map<const ui::Node*, OverBackdrop> overBackdrops_;
  std::uint64_t draws_ = 0;
  std::uint64_t nodesDrawn_ = 0;
  std::uint64_t picturesMade_ = 0;
  std::uint64_t projectionsMade_ = 0;
  std::uint64_t stamp_ = 0;
  std::uint64_t boundsPass_ = 0;  // the bounds pass of the frame being drawn
};

}  // namespace runtime
