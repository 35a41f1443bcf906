// Renderer: painter's-order drawing of content, face and children; group opacity through
// layers; masks as clip paths; 3D rotation projected into a perspective QTransform.
#include "renderer.h"

#include <QPainterPath>
#include <QRegion>
#include <QTextOption>
#include <array>
#include <cmath>

#include "plane_projection.h"
#include "projection.h"
#include "qt_image.h"

namespace runtime {
namespace {

// Picture pixels per device pixel of a subtree turned in depth.
constexpr double kTurnedDetail = 1.25;
// How far, in frame pixels, a corner of a turned picture may lie from where its cached
// projection puts it before the projection is made again: under antialiasing.
constexpr double kProjectionSlack = 0.35;
// Pixels by which a resting picture may lie from where drawing afresh would put it.
constexpr double kPhaseSlack = 1.0 / 32;

// Whether two frame points lie within kPhaseSlack of each other: a node that moves less
// than that from one frame to the next is at rest.
bool near(const QPointF& a, const QPointF& b) {
  return std::fabs(a.x() - b.x()) <= kPhaseSlack && std::fabs(a.y() - b.y()) <= kPhaseSlack;
}

QColor qcolor(ui::Color c) { return QColor(c.r, c.g, c.b, c.a); }

QRectF qrect(const ui::Rect& r) { return QRectF(r.x, r.y, r.w, r.h); }

QTransform qtransform(const ui::Transform& t) { return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty); }

// Whether a subtree draws more than one thing, so that its opacity needs a layer.
bool drawsSeveral(const ui::Node& node) {
  size_t items = node.content.size() + (node.field() ? 1 : 0);
  if (const ui::Node* face = node.shownFace(); face && face->visible) items += 2;
  for (const auto& c : node.children()) {
    if (c->visible) items += 2;
  }
  return items > 1;
}

bool hasDepth(const ui::Node& node) {
  if (node.rotationX != 0 || node.rotationY != 0) return true;
  for (const auto& c : node.children()) {
    if (c->visible && hasDepth(*c)) return true;
  }
  if (const ui::Node* face = node.shownFace()) return hasDepth(*face);
  return false;
}

// The whole pixels of `frame` inside `r` mapped by `t` (at most a scale), kept clear of the
// antialiased edges and of the half pixel by which a picture may lie from its place. A shape
// placed at no number (NaN, infinity) covers nothing, as it draws nothing.
QRect innerPixels(const QTransform& t, const QRectF& r, const QRect& frame) {
  QRectF m = t.mapRect(r).adjusted(2, 2, -2, -2);
  if (!std::isfinite(m.left()) || !std::isfinite(m.top()) || !std::isfinite(m.right()) || !std::isfinite(m.bottom()))
    return {};
  m &= QRectF(frame);
  if (m.isEmpty()) return {};
  const int x0 = static_cast<int>(std::ceil(m.left())), y0 = static_cast<int>(std::ceil(m.top()));
  const int x1 = static_cast<int>(std::floor(m.right())), y1 = static_cast<int>(std::floor(m.bottom()));
  return x1 > x0 && y1 > y0 ? QRect(x0, y0, x1 - x0, y1 - y0) : QRect();
}

// Pixels of `frame` a filled shape surely paints: a rectangle, or the cross that a rounded
// one holds between its corners.
QRegion surelyFilled(const ui::Shape& s, const QTransform& t, const QRect& frame) {
  const QRectF r = QRectF(s.rect.x, s.rect.y, s.rect.w, s.rect.h);
  if (s.kind == ui::ShapeKind::Rect) return QRegion(innerPixels(t, r, frame));
  if (s.kind != ui::ShapeKind::RoundRect) return {};
  const double k = std::min<double>(s.radius, std::min(r.width(), r.height()) / 2);
  return QRegion(innerPixels(t, r.adjusted(k, 0, -k, 0), frame)).united(innerPixels(t, r.adjusted(0, k, 0, -k), frame));
}

// Shapes smaller than this (in frame pixels) are not worth leaving the ground out under.
constexpr int kCoverMinArea = 48 * 48;

// Adds to `cover` the frame pixels that `node` (transform `t`) paints opaque, within `clip`
// where a mask holds the subtree. Only still, flat, unfaded nodes count: what a fade, a
// perspective or an odd transform draws is not sure to be opaque.
void addCover(const ui::Node& node, const QTransform& t, const ui::Stage& stage, const QRect& frame,
              const QRegion* clip, QRegion& cover) {
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return;
  QRegion masked;
  if (const ui::Node* mask = node.mask()) {
    for (const ui::Drawable& d : mask->content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) masked = masked.united(surelyFilled(*s, t, frame));
    }
    if (clip) masked = masked.intersected(*clip);
    if (masked.isEmpty()) return;
    clip = &masked;
  }
  for (const ui::Drawable& d : node.content) {
    const auto* s = std::get_if<ui::Shape>(&d);
    if (!s || s->fill.a != 255) continue;
    const QRectF box = t.mapRect(QRectF(s->rect.x, s->rect.y, s->rect.w, s->rect.h));
    if (box.width() * box.height() < kCoverMinArea || !box.intersects(QRectF(frame))) continue;
    const QRegion filled = surelyFilled(*s, t, frame);
    cover = cover.united(clip ? filled.intersected(*clip) : filled);
  }
  auto under = [&](const ui::Node& child, bool asFace) {
    if (!child.visible || child.alpha < 1 || child.rotationX != 0 || child.rotationY != 0) return;
    addCover(child, asFace ? t : Renderer::nodeTransform(child, t, stage), stage, frame, clip, cover);
  };
  if (const ui::Node* face = node.shownFace()) under(*face, true);
  for (const auto& child : node.children()) under(*child, false);
}

QPainterPath maskPath(const ui::Node& mask) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const ui::Drawable& d : mask.content) {
    const auto* s = std::get_if<ui::Shape>(&d);
    if (!s) continue;
    switch (s->kind) {
      case ui::ShapeKind::Rect:
        path.addRect(qrect(s->rect));
        break;
      case ui::ShapeKind::RoundRect:
        path.addRoundedRect(qrect(s->rect), s->radius, s->radius);
        break;
      case ui::ShapeKind::Ellipse:
        path.addEllipse(qrect(s->rect));
        break;
      case ui::ShapeKind::Polygon: {
        QPolygonF poly;
        for (const ui::Point& p : s->points) poly << QPointF(p.x, p.y);
        path.addPolygon(poly);
        path.closeSubpath();
        break;
      }
    }
  }
  return path;
}

// Device pixels per node unit along x and y under `t`: the lengths of its mapped unit axes
// at the node's origin (for a projected transform, the scale where the plane meets it).
QSizeF unitScale(const QTransform& t) {
  const QPointF o = t.map(QPointF(0, 0));
  const QPointF ex = t.map(QPointF(1, 0)) - o;
  const QPointF ey = t.map(QPointF(0, 1)) - o;
  return QSizeF(std::hypot(ex.x(), ex.y()), std::hypot(ey.x(), ey.y()));
}

bool childrenHaveDepth(const ui::Node& node) {
  for (const auto& c : node.children()) {
    if (c->visible && hasDepth(*c)) return true;
  }
  if (const ui::Node* face = node.shownFace()) return hasDepth(*face);
  return false;
}

// The painter's clip in device pixels (the whole plane when it has none); QPainter gives
// it in the coordinates of its current transform.
QRect deviceClip(const QPainter& p) {
  if (!p.hasClipping()) return QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
  return p.worldTransform().mapRect(p.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Where a laid-out text run of `size` starts: across by its alignment (a wrapped run aligns
// its own lines), and centred in its box from top to bottom.
QPointF textOrigin(const ui::Text& text, const QSizeF& size) {
  double x = text.box.x;
  if (!(text.wrap && text.box.w > 0)) {
    if (text.align == ui::Align::Center) x += (text.box.w - size.width()) / 2;
    if (text.align == ui::Align::Right) x += text.box.w - size.width();
  }
  return QPointF(x, text.box.y + (text.box.h - size.height()) / 2);
}

QString qtext(const std::string& s) {
  QString t = QString::fromStdString(s);
  t.replace('\n', QChar::LineSeparator);
  return t;
}

}  // namespace

Renderer::Renderer() = default;

QFont Renderer::font(ui::FontRole role, float size) {
  QFont f;
  f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Thai")});
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  f.setWeight(role == ui::FontRole::Bold ? QFont::Bold : QFont::Normal);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void Renderer::warmFonts() {
  QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&scratch);
  for (ui::FontRole role : {ui::FontRole::Regular, ui::FontRole::Bold}) {
    for (int size : {24, 32, 40}) {
      p.setFont(font(role, static_cast<float>(size)));
      p.drawText(0, 32, QStringLiteral("Aa0 Card ภาษาไทย ที่ลงทะเบียน"));
    }
  }
}

Renderer::TextEntry& Renderer::layout(const ui::Text& text, const std::string& shown) {
  std::string key;
  key.reserve(shown.size() + 32);
  key += shown;
  key += '\x1f';
  key += std::to_string(std::lround(text.size * 8));
  key += text.role == ui::FontRole::Bold ? 'b' : 'r';
  if (text.wrap) {
    key += 'w';
    key += std::to_string(std::lround(text.box.w * 8));
    key += static_cast<char>('0' + static_cast<int>(text.align));
  }
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextEntry entry;
    entry.text.setText(qtext(shown));
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    if (text.wrap && text.box.w > 0) {
      entry.text.setTextWidth(text.box.w);
      QTextOption option;
      option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
      option.setAlignment(text.align == ui::Align::Center  ? Qt::AlignHCenter
                          : text.align == ui::Align::Right ? Qt::AlignRight
                                                           : Qt::AlignLeft);
      entry.text.setTextOption(option);
    }
    entry.font = font(text.role, text.size);
    entry.text.prepare(QTransform(), entry.font);
    entry.size = entry.text.size();
    it = texts_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.used = stamp_;
  return it->second;
}

QSizeF Renderer::measure(const ui::Text& text) { return layout(text, text.text).size; }

void Renderer::sweepCaches() {
  if (texts_.size() >= 4096) std::erase_if(texts_, [&](const auto& kv) { return kv.second.used + 120 < stamp_; });
  if (sprites_.size() >= 512) std::erase_if(sprites_, [&](const auto& kv) { return kv.second.used + 120 < stamp_; });
  // A picture not drawn for two frames is let go: its node left the screen or may be gone.
  std::erase_if(pictures_, [&](const auto& kv) { return kv.second.used + 2 < stamp_; });
  std::erase_if(overBackdrops_, [&](const auto& kv) { return kv.second.used + 2 < stamp_; });
  std::erase_if(sightings_, [&](const auto& kv) { return kv.second.seen + 2 < stamp_; });
}

QTransform Renderer::nodeTransform(const ui::Node& node, const QTransform& parent, const ui::Stage& stage) {
  if (node.rotationX == 0 && node.rotationY == 0)
    return qtransform(ui::Transform::of(node.x, node.y, node.scaleX, node.scaleY, node.rotation)) * parent;
  const runtime::Projective under{{parent.m11(), parent.m12(), parent.m13(), parent.m21(), parent.m22(), parent.m23(),
                                   parent.m31(), parent.m32(), parent.m33()}};
  const auto& m = runtime::nodeProjection(node, under, stage).m;
  return QTransform(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

void Renderer::render(QImage& target, const ui::Stage& stage) {
  QPainter painter(&target);
  // The white ground, left out where the app's own opaque shapes will cover the frame.
  const QRegion bare = QRegion(target.rect()).subtracted(opaqueCover(stage, target.rect()));
  if (!bare.isEmpty()) {
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : bare) painter.fillRect(r, Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  paint(painter, stage);
  ++draws_;
}

QRegion Renderer::opaqueCover(const ui::Stage& stage, const QRect& frame) {
  const ui::Node& root = stage.root();
  QRegion cover;
  if (root.visible && root.alpha >= 1 && root.rotationX == 0 && root.rotationY == 0)
    addCover(root, nodeTransform(root, QTransform(), stage), stage, frame, nullptr, cover);
  return cover;
}

void Renderer::paint(QPainter& painter, const ui::Stage& stage) {
  ++stamp_;
  boundsPass_ = ui::Node::newBoundsPass();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  Frame f{painter, stage, painter.viewport()};
  drawNode(f, stage.root(), painter.worldTransform(), 1.0f);
  sweepCaches();
}

void Renderer::drawNode(Frame& f, const ui::Node& node, const QTransform& parent, float opacity, bool asFace) {
  if (!node.visible || node.alpha <= 0) return;
  const QTransform t = asFace ? parent : nodeTransform(node, parent, f.stage);
  // A node placed at no number (NaN, infinity) draws nothing.
  if (!t.isInvertible() || !std::isfinite(t.dx()) || !std::isfinite(t.dy()) || !std::isfinite(t.determinant())) return;
  const float alpha = std::min<float>(1.0f, node.alpha);

  // A node or subtree wholly outside the frame and the clip (a mask) is not drawn. Bounds
  // are those of the boxes, and a text may reach past its box: the test allows half the
  // node's size around it. A node that draws nothing of its own is passed through.
  if (!node.children().empty() || node.shownFace() != nullptr || !node.content.empty()) {
    const ui::Rect b = node.drawnBounds(boundsPass_);
    const float margin = 0.5f * std::max(b.w, b.h) + 100;
    const QRect clip = f.targetRect & deviceClip(f.painter);
    const QRectF around(b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin);
    if (!t.mapRect(around).intersects(QRectF(clip))) return;
  }

  // A node turned in depth (a card under its flip or tilt) is drawn flat once and then
  // projected from that picture; a faded group is drawn once and then blended faded.
  const bool turned = !asFace && (node.rotationX != 0 || node.rotationY != 0) && parent.isAffine();
  const bool fadedGroup = alpha < 1 && drawsSeveral(node);
  if (fadedGroup && !turned && drawFadedOverBackdrop(f, node, t, opacity * alpha)) return;
  if ((turned || fadedGroup) && !childrenHaveDepth(node)) {
    if (turned && turnedOutOfSight(f, node, t)) return;
    QSizeF scale = unitScale(turned ? parent : t);
    // A turned picture is made finer than its flat size: projected, its near side grows.
    if (turned) {
      scale = QSizeF(scale.width() * std::fabs(node.scaleX), scale.height() * std::fabs(node.scaleY)) * kTurnedDetail;
    }
    if (drawFromPicture(f, node, t, scale, opacity * alpha)) return;
  } else if (!f.picturing && !turned && !fadedGroup && drawsSeveral(node) && t.type() <= QTransform::TxScale &&
             t.m11() > 0 && t.m22() > 0 && !hasDepth(node)) {
    // A flat subtree that stayed the same since the last frame (a tile of a page under a
    // drag) is drawn from its picture, made at the scale it is drawn at.
    if (unchangedSinceLastFrame(f, node, t) && drawFromPicture(f, node, t, QSizeF(t.m11(), t.m22()), opacity * alpha))
      return;
  }

  if (fadedGroup) {
    // Group opacity: the subtree at full strength into a layer, then the layer faded.
    QRect area = f.targetRect;
    if (!hasDepth(node)) {
      const ui::Rect b = node.drawnBounds(boundsPass_);
      area = t.mapRect(QRectF(b.x, b.y, b.w, b.h)).toAlignedRect().adjusted(-2, -2, 2, 2) & f.targetRect;
    }
    area &= deviceClip(f.painter);
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
      QPainter lp(&layer);
      lp.setRenderHints(f.painter.renderHints());
      Frame lf{lp, f.stage, QRect(QPoint(0, 0), area.size()), f.picturing};
      const QTransform shift = QTransform::fromTranslate(-area.x(), -area.y());
      if (f.painter.hasClipping()) {
        lp.setTransform(shift);
        lp.setClipPath(f.painter.clipPath() * f.painter.worldTransform());
      }
      drawContents(lf, node, t * shift, 1.0f);
    }
    f.painter.save();
    f.painter.resetTransform();
    f.painter.setOpacity(opacity * alpha);
    f.painter.drawImage(area.topLeft(), layer);
    f.painter.restore();
    return;
  }
  drawContents(f, node, t, opacity * alpha);
}

bool Renderer::turnedOutOfSight(const Frame& f, const ui::Node& node, const QTransform& t) {
  const auto pic = pictures_.find(&node);
  const QRectF ink =
      pic != pictures_.end() && pic->second.revision == node.subtreeRevision() && !pic->second.image.isNull()
          ? pic->second.ink
          : inkBounds(node);
  if (ink.isEmpty()) return false;
  const std::array<QPointF, 4> corners{ink.topLeft(), ink.topRight(), ink.bottomRight(), ink.bottomLeft()};
  QPolygonF projected;
  for (const QPointF& c : corners) {
    // A corner behind the eye: where the rest lies is not told by the corners.
    if (t.m13() * c.x() + t.m23() * c.y() + t.m33() <= 0) return false;
    projected << t.map(c);
  }
  const QRect clip = f.targetRect & deviceClip(f.painter);
  return !projected.boundingRect().adjusted(-2, -2, 2, 2).intersects(QRectF(clip));
}

const ui::Shape* Renderer::backdropOf(const Frame& f, const ui::Node& node, const QTransform& t) {
  if (!node.content.empty() || node.shownFace() || node.mask() || node.field() || node.children().empty())
    return nullptr;
  const ui::Node& first = *node.children().front();
  if (!first.visible || first.alpha < 1 || first.rotationX != 0 || first.rotationY != 0 || !first.children().empty() ||
      first.shownFace() || first.mask() || first.field() || first.content.size() != 1)
    return nullptr;
  const auto* shape = std::get_if<ui::Shape>(&first.content.front());
  if (!shape || shape->kind != ui::ShapeKind::Rect || shape->fill.a != 255 || shape->strokeWidth > 0) return nullptr;
  const QTransform bt = nodeTransform(first, t, f.stage);
  if (bt.type() > QTransform::TxScale) return nullptr;
  const QRect frame = f.targetRect & deviceClip(f.painter);
  return bt.mapRect(qrect(shape->rect)).contains(QRectF(frame)) ? shape : nullptr;
}

bool Renderer::drawFadedOverBackdrop(Frame& f, const ui::Node& node, const QTransform& t, float opacity) {
  if (t.type() > QTransform::TxScale || childrenHaveDepth(node)) return false;
  const ui::Shape* backdrop = backdropOf(f, node, t);
  if (!backdrop) return false;
  // The group over its opaque backdrop is the backdrop's colour wherever the other
  // children do not draw: only their part of the frame is pictured, over that colour.
  const QRect frame = f.targetRect & deviceClip(f.painter);
  QRectF ink;
  for (size_t i = 1; i < node.children().size(); ++i) {
    const ui::Node& c = *node.children()[i];
    if (!c.visible || c.alpha <= 0) continue;
    const ui::Transform m = c.localTransform();
    ink |= QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty).mapRect(inkBounds(c));
  }
  const QRect area = ink.isEmpty() ? QRect() : t.mapRect(ink).toAlignedRect().adjusted(-2, -2, 2, 2) & frame;
  const std::uint64_t revision = node.subtreeRevision();
  OverBackdrop& pic = overBackdrops_[&node];
  if (!area.isEmpty() && (pic.image.isNull() || pic.revision != revision || pic.area != area || pic.under != t)) {
    if (pic.image.size() != area.size()) pic.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    pic.image.fill(qcolor(backdrop->fill));
    ++picturesMade_;
    pic.revision = revision;
    pic.area = area;
    pic.under = t;
    QPainter pp(&pic.image);
    pp.setRenderHints(f.painter.renderHints());
    Frame pf{pp, f.stage, QRect(QPoint(0, 0), area.size()), true};
    const QTransform shifted = t * QTransform::fromTranslate(-area.x(), -area.y());
    for (size_t i = 1; i < node.children().size(); ++i) drawNode(pf, *node.children()[i], shifted, 1.0f);
  }
  pic.used = stamp_;
  f.painter.save();
  f.painter.resetTransform();
  f.painter.setOpacity(opacity);
  const QColor colour = qcolor(backdrop->fill);
  if (area.isEmpty()) {
    f.painter.fillRect(frame, colour);
  } else {
    // The colour around the pictured part, then the part.
    const QRegion around = QRegion(frame).subtracted(QRegion(area));
    for (const QRect& r : around) f.painter.fillRect(r, colour);
    f.painter.drawImage(area.topLeft(), pic.image);
  }
  f.painter.restore();
  return true;
}

bool Renderer::unchangedSinceLastFrame(Frame& f, const ui::Node& node, const QTransform& t) {
  Sighting& s = sightings_[&node];
  const bool same = s.revision == node.subtreeRevision() && s.seen + 1 == stamp_;
  s.revision = node.subtreeRevision();
  s.seen = stamp_;
  if (!same) return false;
  // Only a subtree no larger than the frame: a longer one (a list) is pictured part by part.
  const ui::Rect b = node.drawnBounds(boundsPass_);
  const QRectF onFrame = t.mapRect(QRectF(b.x, b.y, b.w, b.h));
  return onFrame.width() * onFrame.height() <= static_cast<double>(f.targetRect.width()) * f.targetRect.height();
}

bool Renderer::drawFromPicture(Frame& f, const ui::Node& node, const QTransform& t, const QSizeF& scale,
                               float opacity) {
  if (scale.width() <= 0 || scale.height() <= 0) return false;
  Picture& pic = pictures_[&node];
  const bool sameScale = std::fabs(pic.scale.width() - scale.width()) < 1e-3 * scale.width() &&
                         std::fabs(pic.scale.height() - scale.height()) < 1e-3 * scale.height();
  const std::uint64_t revision = node.subtreeRevision();
  const bool same = !pic.image.isNull() && pic.revision == revision && sameScale;
  // A flat subtree larger than the frame (a page with a backdrop) is pictured only where the
  // frame shows it, with a margin, and pictured again when it moves past that.
  QRectF seen;
  if (t.isAffine()) {
    const QRect frame = f.targetRect & deviceClip(f.painter);
    seen = t.inverted()
               .mapRect(QRectF(frame))
               .adjusted(-64 / scale.width(), -64 / scale.height(), 64 / scale.width(), 64 / scale.height());
  }
  const QRectF needed = same && !seen.isNull() ? pic.ink & seen : pic.ink;
  bool remade = !same || (!needed.isEmpty() && !pic.covered.contains(needed));
  // A flat picture made while its subtree moved is made again at its place once it rests,
  // so that a still screen matches drawing afresh.
  if (!remade && t.type() <= QTransform::TxScale) {
    const QPointF at = t.map(pic.origin);
    const QPointF phase = at - QPointF(std::floor(at.x()), std::floor(at.y()));
    remade = near(at, pic.lastAt) &&
             (std::fabs(phase.x() - pic.phase.x()) > kPhaseSlack || std::fabs(phase.y() - pic.phase.y()) > kPhaseSlack);
    pic.lastAt = at;
  }
  if (remade) {
    pic.ink = inkBounds(node);
    pic.covered = seen.isNull() ? pic.ink
                                : pic.ink & seen.adjusted(-seen.width() / 4, -seen.height() / 4, seen.width() / 4,
                                                          seen.height() / 4);
    const QRectF& area = pic.covered;
    const double pad = 2;
    // One pixel more for the sub-pixel phase.
    const QSize size(static_cast<int>(std::ceil(area.width() * scale.width() + 2 * pad)) + 1,
                     static_cast<int>(std::ceil(area.height() * scale.height() + 2 * pad)) + 1);
    if (area.isEmpty() || static_cast<double>(size.width()) * size.height() > 4096.0 * 4096.0) {
      pictures_.erase(&node);
      return false;
    }
    if (pic.image.size() != size) pic.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    pic.image.fill(Qt::transparent);
    ++picturesMade_;
    pic.revision = revision;
    pic.scale = scale;
    pic.origin = QPointF(area.x() - pad / scale.width(), area.y() - pad / scale.height());
    // Drawn at the sub-pixel phase at which it lands on the frame, a flat picture copied to
    // whole pixels there matches drawing afresh; elsewhere it lies within half a pixel.
    pic.phase = QPointF();
    if (t.type() <= QTransform::TxScale) {
      pic.lastAt = t.map(pic.origin);
      pic.phase = pic.lastAt - QPointF(std::floor(pic.lastAt.x()), std::floor(pic.lastAt.y()));
    }
    QPainter pp(&pic.image);
    pp.setRenderHints(f.painter.renderHints());
    Frame pf{pp, f.stage, QRect(QPoint(0, 0), size), true};
    const QTransform flat = QTransform::fromTranslate(-pic.origin.x(), -pic.origin.y()) *
                            QTransform::fromScale(scale.width(), scale.height()) *
                            QTransform::fromTranslate(pic.phase.x(), pic.phase.y());
    drawContents(pf, node, flat, 1.0f);
  }
  pic.used = stamp_;

  // Picture pixels to node units, then the node's own transform on the stage.
  const QTransform fromPicture = QTransform::fromTranslate(-pic.phase.x(), -pic.phase.y()) *
                                 QTransform::fromScale(1 / scale.width(), 1 / scale.height()) *
                                 QTransform::fromTranslate(pic.origin.x(), pic.origin.y()) * t;
  f.painter.save();
  f.painter.setOpacity(opacity);
  if (fromPicture.type() <= QTransform::TxTranslate) {
    // A picture at its own size lands on whole pixels, as crisp as drawing it afresh.
    f.painter.resetTransform();
    f.painter.drawImage(QPointF(std::round(fromPicture.dx()), std::round(fromPicture.dy())), pic.image);
  } else if (!fromPicture.isAffine()) {
    drawProjected(f, pic, fromPicture, opacity, remade);
  } else {
    f.painter.setTransform(fromPicture);
    f.painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    f.painter.drawImage(QPointF(0, 0), pic.image);
  }
  f.painter.restore();
  return true;
}

void Renderer::drawProjected(Frame& f, Picture& pic, const QTransform& fromPicture, float opacity, bool remade) {
  // Projecting costs a perspective division and a filtered fetch for every pixel; a card
  // under a drag keeps nearly the same projection, only shifted, from frame to frame.
  const QPolygonF corners = fromPicture.map(QPolygonF(QRectF(QPointF(0, 0), QSizeF(pic.image.size()))));
  const QRect frame = f.targetRect & deviceClip(f.painter);
  const QRect wanted = corners.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & frame;
  if (wanted.isEmpty()) return;
  bool resting = corners.size() == pic.lastCorners.size();
  for (int i = 0; resting && i < corners.size(); ++i) resting = near(corners[i], pic.lastCorners[i]);
  pic.lastCorners = corners;
  QPoint shift;
  bool reuse = !remade && !pic.projected.isNull() && pic.projectedCorners.size() == corners.size();
  if (reuse) {
    // While it moves, the projection may stray by the slack; at rest it is the projection
    // that drawing afresh makes, for these very corners.
    const QPointF d = corners[0] - pic.projectedCorners[0];
    if (!resting) shift = QPoint(static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())));
    const double slack = resting ? kPhaseSlack : kProjectionSlack;
    for (int i = 0; i < corners.size() && reuse; ++i) {
      const QPointF e = corners[i] - pic.projectedCorners[i] - QPointF(shift);
      reuse = std::fabs(e.x()) <= slack && std::fabs(e.y()) <= slack;
    }
    reuse = reuse && pic.projectedArea.translated(shift).contains(wanted);
  }
  if (!reuse) {
    // The part of the frame it covers, with a margin for the next frames' moves.
    const QRect area = corners.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & frame.adjusted(-64, -64, 64, 64);
    if (pic.projected.size() != area.size()) pic.projected = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    pic.projected.fill(Qt::transparent);
    ++projectionsMade_;
    const QTransform toArea = fromPicture * QTransform::fromTranslate(-area.x(), -area.y());
    if (!projectPicture(pic.projected, pic.image, toArea)) {
      QPainter pp(&pic.projected);
      pp.setRenderHints(f.painter.renderHints());
      pp.setRenderHint(QPainter::SmoothPixmapTransform, true);
      pp.setTransform(toArea);
      pp.drawImage(QPointF(0, 0), pic.image);
    }
    pic.projectedArea = area;
    pic.projectedCorners = corners;
    shift = QPoint();
  }
  f.painter.resetTransform();
  f.painter.setOpacity(opacity);
  f.painter.drawImage(pic.projectedArea.topLeft() + shift, pic.projected);
}

void Renderer::drawContents(Frame& f, const ui::Node& node, const QTransform& t, float opacity) {
  QPainter& p = f.painter;
  ++nodesDrawn_;
  const bool masked = node.mask() != nullptr;
  if (masked) {
    p.save();
    p.setTransform(t);
    p.setClipPath(maskPath(*node.mask()), Qt::IntersectClip);
  }
  if (!node.content.empty() || node.field()) {
    p.setTransform(t);
    p.setOpacity(opacity);
    for (const ui::Drawable& d : node.content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) {
        drawShape(p, *s);
      } else if (const auto* text = std::get_if<ui::Text>(&d)) {
        drawText(p, *text, t);
      } else {
        drawBitmap(p, std::get<ui::Bitmap>(d), t);
      }
    }
    if (const ui::TextField* field = node.field()) drawField(p, *field, t);
  }
  // A face is drawn in its node's own coordinates.
  if (const ui::Node* face = node.shownFace()) drawNode(f, *face, t, opacity, true);
  for (const auto& child : node.children()) drawNode(f, *child, t, opacity);
  if (masked) p.restore();
}

QRectF Renderer::letters(const ui::Text& text, const std::string& shown) {
  const QSizeF size = layout(text, shown).size;
  return QRectF(textOrigin(text, size), size);
}

QRectF Renderer::textInk(const ui::Text& text, const std::string& shown) {
  if (shown.empty()) return QRectF(text.box.x, text.box.y + text.box.h / 2, 0, 0);
  // Glyphs may reach a little past the laid-out box (italics, Thai marks).
  const double slack = text.size / 4;
  return letters(text, shown).adjusted(-slack, -slack, slack, slack) |
         QRectF(text.box.x, text.box.y, text.box.w, text.box.h);
}

QRectF Renderer::inkBounds(const ui::Node& node) {
  QRectF r;
  for (const ui::Drawable& d : node.content) {
    if (const auto* text = std::get_if<ui::Text>(&d)) {
      r |= textInk(*text, text->text);
    } else {
      const ui::Rect b = ui::boxOf(d);
      const auto* shape = std::get_if<ui::Shape>(&d);
      const double stroke = shape ? shape->strokeWidth / 2 + 1 : 0;
      r |= QRectF(b.x, b.y, b.w, b.h).adjusted(-stroke, -stroke, stroke, stroke);
    }
  }
  if (const ui::TextField* field = node.field()) {
    r |= QRectF(field->style.box.x, field->style.box.y, field->style.box.w, field->style.box.h);
  }
  if (const ui::Node* face = node.shownFace(); face && face->visible) r |= inkBounds(*face);
  for (const auto& c : node.children()) {
    if (!c->visible || c->alpha <= 0) continue;
    const ui::Transform m = c->localTransform();
    r |= QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty).mapRect(inkBounds(*c));
  }
  if (const ui::Node* mask = node.mask()) {
    QRectF m;
    for (const ui::Drawable& d : mask->content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) m |= QRectF(s->box().x, s->box().y, s->box().w, s->box().h);
    }
    r &= m;
  }
  return r;
}

bool Renderer::drawShapeSprite(QPainter& p, const ui::Shape& s) {
  const QTransform t = p.transform();
  if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0 || s.kind == ui::ShapeKind::Rect) return false;
  const ui::Rect box = s.box();
  const double pad = (s.strokeWidth > 0 ? s.strokeWidth / 2 : 0) + 1;
  const QSize size(static_cast<int>(std::ceil(box.w * t.m11() + 2 * pad * t.m11())) + 2,
                   static_cast<int>(std::ceil(box.h * t.m22() + 2 * pad * t.m22())) + 2);
  if (size.width() * size.height() > 1024 * 1024 || size.isEmpty()) return false;

  std::string key;
  key.reserve(96);
  auto num = [&](double v) {
    key += std::to_string(std::lround(v * 64));
    key += ',';
  };
  key += static_cast<char>('0' + static_cast<int>(s.kind));
  num(t.m11());
  num(t.m22());
  num(box.w);
  num(box.h);
  num(s.radius);
  num(s.strokeWidth);
  for (ui::Color c : {s.fill, s.stroke}) {
    key += std::to_string((c.r << 24) | (c.g << 16) | (c.b << 8) | c.a);
    key += ',';
  }
  for (const ui::Point& pt : s.points) {
    num(pt.x - box.x);
    num(pt.y - box.y);
  }
  auto it = sprites_.find(key);
  if (it == sprites_.end()) {
    Sprite sprite;
    sprite.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    sprite.image.fill(Qt::transparent);
    sprite.origin = QPointF(pad * t.m11() + 1, pad * t.m22() + 1);
    QPainter sp(&sprite.image);
    sp.setRenderHint(QPainter::Antialiasing, true);
    sp.translate(sprite.origin);
    sp.scale(t.m11(), t.m22());
    sp.translate(-box.x, -box.y);
    sp.setPen(p.pen());
    sp.setBrush(p.brush());
    switch (s.kind) {
      case ui::ShapeKind::RoundRect:
        sp.drawRoundedRect(qrect(s.rect), s.radius, s.radius);
        break;
      case ui::ShapeKind::Ellipse:
        sp.drawEllipse(qrect(s.rect));
        break;
      default: {
        QPolygonF poly;
        for (const ui::Point& pt : s.points) poly << QPointF(pt.x, pt.y);
        sp.drawPolygon(poly);
      }
    }
    sp.end();
    it = sprites_.emplace(std::move(key), std::move(sprite)).first;
  }
  it->second.used = stamp_;
  const QPointF corner = t.map(QPointF(box.x, box.y)) - it->second.origin;
  p.save();
  p.resetTransform();
  p.drawImage(QPointF(std::round(corner.x()), std::round(corner.y())), it->second.image);
  p.restore();
  return true;
}

void Renderer::drawShape(QPainter& p, const ui::Shape& s) {
  const bool stroked = s.strokeWidth > 0 && !s.stroke.transparent();
  if (s.fill.transparent() && !stroked) return;
  if (s.kind != ui::ShapeKind::Rect) {
    p.setPen(stroked ? QPen(qcolor(s.stroke), s.strokeWidth) : QPen(Qt::NoPen));
    p.setBrush(s.fill.transparent() ? QBrush(Qt::NoBrush) : QBrush(qcolor(s.fill)));
    if (drawShapeSprite(p, s)) return;
  }
  p.setPen(stroked ? QPen(qcolor(s.stroke), s.strokeWidth) : QPen(Qt::NoPen));
  p.setBrush(s.fill.transparent() ? QBrush(Qt::NoBrush) : QBrush(qcolor(s.fill)));
  switch (s.kind) {
    case ui::ShapeKind::Rect:
      if (!stroked && p.transform().type() <= QTransform::TxScale) {
        p.fillRect(qrect(s.rect), qcolor(s.fill));
      } else {
        p.drawRect(qrect(s.rect));
      }
      break;
    case ui::ShapeKind::RoundRect:
      p.drawRoundedRect(qrect(s.rect), s.radius, s.radius);
      break;
    case ui::ShapeKind::Ellipse:
      p.drawEllipse(qrect(s.rect));
      break;
    case ui::ShapeKind::Polygon: {
      QPolygonF poly;
      poly.reserve(static_cast<int>(s.points.size()));
      for (const ui::Point& pt : s.points) poly << QPointF(pt.x, pt.y);
      p.drawPolygon(poly);
      break;
    }
  }
}

void Renderer::drawText(QPainter& p, const ui::Text& text, const QTransform&) {
  if (text.text.empty() || text.color.transparent()) return;
  TextEntry& e = layout(text, text.text);
  p.setPen(qcolor(text.color));
  p.setFont(e.font);
  p.drawStaticText(textOrigin(text, e.size), e.text);
}

void Renderer::drawBitmap(QPainter& p, const ui::Bitmap& bitmap, const QTransform& t) {
  if (!bitmap.image) return;
  const QImage& source = qImageOf(*bitmap.image);
  if (source.isNull()) return;
  const ui::Rect box = bitmap.box();
  const QRectF target = qrect(box);
  if (t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
    // Scaled once to its size on the screen, then copied without scaling.
    const QRectF onScreen = t.mapRect(target);
    const QRect whole = onScreen.toAlignedRect();
    const QSize size(std::max(1, static_cast<int>(std::lround(onScreen.width()))),
                     std::max(1, static_cast<int>(std::lround(onScreen.height()))));
    if (size.width() * size.height() <= 4096 * 4096 && whole.intersects(p.viewport())) {
      const QImage& scaled = size == source.size() ? source : scaledOf(*bitmap.image, size, bitmap.smoothing);
      p.save();
      p.resetTransform();
      p.drawImage(QPointF(std::round(onScreen.x()), std::round(onScreen.y())), scaled);
      p.restore();
      return;
    }
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, bitmap.smoothing);
  p.drawImage(target, source);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void Renderer::drawField(QPainter& p, const ui::TextField& field, const QTransform& t) {
  const ui::Text& style = field.style;
  const std::string shown = field.shown();
  TextEntry& e = layout(style, shown);
  const QSizeF size = shown.empty() ? QSizeF(0, QFontMetricsF(e.font).height()) : e.size;
  double x = style.box.x;
  if (size.width() > style.box.w && style.box.w > 0) {
    x += style.box.w - size.width();  // the end of a long text stays in view
  } else if (style.align == ui::Align::Center) {
    x += (style.box.w - size.width()) / 2;
  } else if (style.align == ui::Align::Right) {
    x += style.box.w - size.width();
  }
  const double y = style.box.y + (style.box.h - size.height()) / 2;
  p.save();
  if (style.box.w > 0 && style.box.h > 0) p.setClipRect(qrect(style.box), Qt::IntersectClip);
  if (!shown.empty()) {
    p.setPen(qcolor(style.color));
    p.setFont(e.font);
    p.drawStaticText(QPointF(x, y), e.text);
  }
  if (field.focused) {
    const double caretW = std::max(1.5, style.size / 16.0);
    p.fillRect(QRectF(x + size.width() + caretW / 2, y, caretW, size.height()), qcolor(style.color));
  }
  p.restore();
  (void)t;
}

}  // namespace runtime
