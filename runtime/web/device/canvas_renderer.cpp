// CanvasRenderer: the tree walked here, each drawing one call into the page's keloCanvas.
#include "canvas_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <variant>

namespace runtime::web {
namespace {

// A turned picture is made finer than its flat size: projected, its near side grows.
constexpr double kTurnedDetail = 1.25;

EM_JS(void, kc_begin, (int w, int h), { keloCanvas.begin(w, h); });
EM_JS(void, kc_end, (), { keloCanvas.end(); });
EM_JS(void, kc_save, (), { keloCanvas.context.save(); });
EM_JS(void, kc_restore, (), { keloCanvas.restore(); });
EM_JS(void, kc_transform, (double a, double b, double c, double d, double e, double f),
      { keloCanvas.setTransform(a, b, c, d, e, f); });
EM_JS(void, kc_alpha, (double alpha), { keloCanvas.context.globalAlpha = alpha; });
EM_JS(void, kc_path_begin, (), { keloCanvas.context.beginPath(); });
EM_JS(void, kc_path_rect, (double x, double y, double w, double h, double radius),
      { keloCanvas.pathRect(x, y, w, h, radius); });
EM_JS(void, kc_path_ellipse, (double x, double y, double w, double h), { keloCanvas.pathEllipse(x, y, w, h); });
// The shift turns a byte address into an index into the float view of the heap; count is in
// points, not floats.
EM_JS(void, kc_path_polygon, (const float* points, int count), { keloCanvas.pathPolygon(HEAPF32, points >> 2, count); });
EM_JS(void, kc_path_clip, (), { keloCanvas.context.clip('nonzero'); });
EM_JS(void, kc_path_paint, (unsigned fill, unsigned stroke, double strokeWidth),
      { keloCanvas.paintPath(fill, stroke, strokeWidth); });
EM_JS(void, kc_fill_rect, (double x, double y, double w, double h, unsigned fill),
      { keloCanvas.fillRect(x, y, w, h, fill); });
EM_JS(void, kc_text,
      (const char* text, double size, bool bold, unsigned color, int align, double x, double y, double w, double h,
       bool wrap),
      { keloCanvas.text(UTF8ToString(text), size, bold, color, align, x, y, w, h, wrap); });
EM_JS(void, kc_field, (const char* text, double size, bool bold, unsigned color, int align, double x, double y,
                       double w, double h, bool caret),
      { keloCanvas.field(UTF8ToString(text), size, bold, color, align, x, y, w, h, caret); });
EM_JS(double, kc_measure, (const char* text, double size, bool bold),
      { return keloCanvas.measure(UTF8ToString(text), size, bold); });
// The page's answer is written straight into the caller's array, which must have room for the four
// floats of a box.
EM_JS(void, kc_letters, (const char* text, double size, bool bold, int align, double x, double y, double w, double h,
                         bool wrap, float* out),
      { HEAPF32.set(keloCanvas.letters(UTF8ToString(text), size, bold, align, x, y, w, h, wrap), out >> 2); });
EM_JS(void, kc_flush, (), { keloCanvas.flush(); });
EM_JS(int, kc_picture_make, (const std::uint8_t* rgba, int w, int h), { return keloCanvas.makePicture(HEAPU8, rgba, w, h); });
EM_JS(void, kc_picture_drop, (int id), { keloCanvas.dropPicture(id); });
EM_JS(void, kc_picture, (int id, double x, double y, double w, double h, bool smoothing),
      { keloCanvas.picture(id, x, y, w, h, smoothing); });
EM_JS(void, kc_layer_begin, (double x, double y, double w, double h), { keloCanvas.beginLayer(x, y, w, h); });
EM_JS(void, kc_layer_end, (double alpha), { keloCanvas.endLayer(alpha); });
EM_JS(int, kc_layer_keep, (), { return keloCanvas.keepLayer(); });
EM_JS(void, kc_layer_drop, (int id), { keloCanvas.dropLayer(id); });
// The matrix is passed as a view of nine doubles on the heap, not a copy, so it holds just for the
// length of the call.
EM_JS(void, kc_layer_project,
      (int id, const double* m, double x, double y, double w, double h, double scale, double alpha),
      { keloCanvas.projectLayer(id, HEAPF64.subarray(m >> 3, (m >> 3) + 9), x, y, w, h, scale, alpha); });

// Red goes in the highest byte and alpha in the lowest: red 255, green 128, blue 0, alpha 255 pack
// to 0xFF8000FF.
unsigned rgba(ui::Color c) {
  return (static_cast<unsigned>(c.r) << 24) | (static_cast<unsigned>(c.g) << 16) | (static_cast<unsigned>(c.b) << 8) | c.a;
}


// The matrix is stored by columns, so x comes out as m[0] * x + m[3] * y + m[6]. The canvas takes
// six numbers and no perspective row, so t must be affine here.
void setTransform(const Projective& t) { kc_transform(t.m[0], t.m[1], t.m[3], t.m[4], t.m[6], t.m[7]); }


// This adds to the current path and does not begin one, so that a mask can gather several shapes
// into a single clip. Callers must call kc_path_begin first.
void pathOf(const ui::Shape& s) {
  switch (s.kind) {
    case ui::ShapeKind::Rect:
      kc_path_rect(s.rect.x, s.rect.y, s.rect.w, s.rect.h, 0);
      break;
    case ui::ShapeKind::RoundRect:
      kc_path_rect(s.rect.x, s.rect.y, s.rect.w, s.rect.h, s.radius);
      break;
    case ui::ShapeKind::Ellipse:
      kc_path_ellipse(s.rect.x, s.rect.y, s.rect.w, s.rect.h);
      break;
    case ui::ShapeKind::Polygon:
      // The cast relies on each point being two floats side by side, with no padding.
      kc_path_polygon(reinterpret_cast<const float*>(s.points.data()), static_cast<int>(s.points.size()));
      break;
  }
}

void drawShape(const ui::Shape& s) {
  const bool stroked = s.strokeWidth > 0 && !s.stroke.transparent();
  if (s.fill.transparent() && !stroked) return;
  // A plain filled rectangle needs no path and goes out in one call.
  if (s.kind == ui::ShapeKind::Rect && !stroked) return kc_fill_rect(s.rect.x, s.rect.y, s.rect.w, s.rect.h, rgba(s.fill));
  kc_path_begin();
  pathOf(s);
  kc_path_paint(rgba(s.fill), stroked ? rgba(s.stroke) : 0, stroked ? s.strokeWidth : 0);
}

void drawText(const ui::Text& t) {
  if (t.text.empty() || t.color.transparent()) return;
  // Wrapping needs a width to wrap to, so a text whose box has no width stays on its own lines.
  kc_text(t.text.c_str(), t.size, t.role == ui::FontRole::Bold, rgba(t.color), static_cast<int>(t.align), t.box.x,
          t.box.y, t.box.w, t.box.h, t.wrap && t.box.w > 0);
}

// The canvas's own copy of a picture, made on first use and dropped with the picture.
int pictureOf(const platform::Image& image) {
  // The pixels are read just when native is empty. Changing them afterwards does not change what
  // is drawn unless native is cleared too.
  if (!image.native) {
    const int id = kc_picture_make(image.pixels.data(), image.width, image.height);
    image.native = std::shared_ptr<void>(new int(id), [](void* p) {
      kc_picture_drop(*static_cast<int*>(p));
      delete static_cast<int*>(p);
    });
  }
  return *static_cast<const int*>(image.native.get());
}

void drawBitmap(const ui::Bitmap& b) {
  if (!b.image || b.image->width <= 0 || b.image->height <= 0) return;
  const ui::Rect box = b.box();
  kc_picture(pictureOf(*b.image), box.x, box.y, box.w, box.h, b.smoothing);
}

// Tells whether fading each item by itself could let one show through another. A visible child or
// face counts as two, since its own subtree may draw several things: one shape alone gives 1 and
// needs no layer, one shape with a visible child gives 3 and does.
bool drawsSeveral(const ui::Node& node) {
  size_t items = node.content.size() + (node.field() ? 1 : 0);
  if (const ui::Node* face = node.shownFace(); face && face->visible) items += 2;
  for (const auto& c : node.children()) {
    if (c->visible) items += 2;
  }
  return items > 1;
}

}  // namespace


float CanvasRenderer::measure(const ui::Text& text) {
  return static_cast<float>(kc_measure(text.text.c_str(), text.size, text.role == ui::FontRole::Bold));
}

// Measures where `shown` would stand when laid out with the style and box of `text`; the text's
// own string is not used.
ui::Rect CanvasRenderer::letters(const ui::Text& text, const std::string& shown) {
  float box[4] = {0, 0, 0, 0};
  kc_letters(shown.c_str(), text.size, text.role == ui::FontRole::Bold, static_cast<int>(text.align), text.box.x,
             text.box.y, text.box.w, text.box.h, text.wrap && text.box.w > 0, box);
  return ui::Rect{box[0], box[1], box[2], box[3]};
}

void CanvasRenderer::flush() { kc_flush(); }

// Each draw has its own number in draws_. A turned node's layer is stamped with it when used, and
// the sweep at the end drops the layers left with an older stamp. clip_ starts as the whole stage
// and is narrowed by masks on the way down.
void CanvasRenderer::render(const ui::Stage& stage) {
  ++draws_;
  boundsPass_ = ui::Node::newBoundsPass();
  kc_begin(static_cast<int>(stage.width()), static_cast<int>(stage.height()));
  clip_ = ui::Rect{0, 0, stage.width(), stage.height()};
  drawNode(stage, stage.root(), Projective{}, 1, false);
  kc_end();
  // Pictures of nodes that were not drawn this time go (their node may be gone).
  for (auto it = layers_.begin(); it != layers_.end();) {
    // A node that was merely hidden or off the screen loses its layer as well, and gets a new one
    // when it is next drawn. So does a turned node inside another whose kept layer was reused,
    // since its pixels are already in that layer.
    if (it->second.used != draws_) {
      kc_layer_drop(it->second.id);
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CanvasRenderer::drawNode(const ui::Stage& stage, const ui::Node& node, const Projective& parent, float opacity,
                              bool asFace) {
  if (!node.visible || node.alpha <= 0) return;
  // A face lies in its node's own coordinates, so it takes the projection already worked out for
  // the node; applying its own would place it twice.
  const Projective t = asFace ? parent : runtime::nodeProjection(node, parent, stage);
  for (double v : t.m) {
    if (!std::isfinite(v)) return;  // a node placed at no number draws nothing
  }
  const float alpha = std::min(1.0f, static_cast<float>(node.alpha));
  // A flat subtree wholly outside the screen and the masks it is under is not drawn. Bounds
  // are those of the boxes, and a text may reach past its box: the test allows half the
  // node's size around it.
  if (t.affine() && (!node.children().empty() || node.shownFace() != nullptr || !node.content.empty())) {
    const ui::Rect b = node.drawnBounds(boundsPass_);
    // The margin is in the node's own units: a box of 200 by 100 gets 0.5 * 200 + 100 = 200 on
    // every side before it is mapped to the screen.
    const float margin = 0.5f * std::max(b.w, b.h) + 100;
    const ui::Transform affine{static_cast<float>(t.m[0]), static_cast<float>(t.m[1]), static_cast<float>(t.m[3]),
                               static_cast<float>(t.m[4]), static_cast<float>(t.m[6]), static_cast<float>(t.m[7])};
    const ui::Rect onScreen = affine.map(ui::Rect{b.x - margin, b.y - margin, b.w + 2 * margin, b.h + 2 * margin});
    if (onScreen.right() < clip_.x || onScreen.bottom() < clip_.y || onScreen.x > clip_.right() ||
        onScreen.y > clip_.bottom())
      return;
  }
  // Under a parent with perspective no new plane is started.
  const bool turned = !asFace && (node.rotationX != 0 || node.rotationY != 0) && parent.affine();
  if (turned) return drawTurned(stage, node, t, opacity * alpha);
  if (alpha < 1 && drawsSeveral(node)) {
    // Group opacity: the subtree at full strength into a layer as large as what it draws on
    // the screen, then the layer faded.
    ui::Rect area = clip_;
    if (t.affine()) {
      const ui::Transform affine{static_cast<float>(t.m[0]), static_cast<float>(t.m[1]), static_cast<float>(t.m[3]),
                                 static_cast<float>(t.m[4]), static_cast<float>(t.m[6]), static_cast<float>(t.m[7])};
      const ui::Rect b = affine.map(node.drawnBounds(boundsPass_));
      // The layer's edges go outward to whole pixels with 2 to spare, then are cut to the clip: a
      // subtree from 10.3 to 50.2 gets a layer from 8 to 53.
      const float l = std::max(clip_.x, std::floor(b.x) - 2), tp = std::max(clip_.y, std::floor(b.y) - 2);
      const float r = std::min(clip_.right(), std::ceil(b.right()) + 2), bt = std::min(clip_.bottom(), std::ceil(b.bottom()) + 2);
      if (r <= l || bt <= tp) return;
      area = ui::Rect{l, tp, r - l, bt - tp};
    }
    kc_layer_begin(area.x, area.y, area.w, area.h);
    // The contents are drawn at opacity 1 because the inherited opacity and the node's alpha are
    // both applied when the layer ends; passing them down as well would fade twice.
    drawContents(stage, node, t, 1);
    kc_layer_end(opacity * alpha);
    return;
  }
  drawContents(stage, node, t, opacity * alpha);
}

// A turned node is drawn flat into a layer of its own, in its own units, and the page then
// projects that layer through t. The layer is kept between draws, so an unchanged subtree costs
// just the projection.
void CanvasRenderer::drawTurned(const ui::Stage& stage, const ui::Node& node, const Projective& t, float opacity) {
  const ui::Rect b = node.localBounds();
  if (b.w <= 0 || b.h <= 0) return;
  // Edge on, the plane shows nothing.
  const double det = t.m[0] * t.m[4] - t.m[3] * t.m[1];
  if (std::fabs(det) < 1e-9) return;
  // With scaleX 2 and scaleY 1 the layer gets 2 * 1.25 = 2.5 pixels for each unit, the same in
  // both directions.
  const double scale = std::max(std::fabs(node.scaleX), std::fabs(node.scaleY)) * kTurnedDetail;
  const float pad = 4;
  const ui::Rect area{b.x - pad, b.y - pad, b.w + 2 * pad, b.h + 2 * pad};
  // Wholly off the screen (and in front of the eye), the plane is not drawn.
  double left = 1e30, top = 1e30, right = -1e30, bottom = -1e30;
  bool inFront = true;
  for (const auto& [px, py] : {std::pair{area.x, area.y}, std::pair{area.right(), area.y}, std::pair{area.x, area.bottom()},
                              std::pair{area.right(), area.bottom()}}) {
    // q is the perspective divisor of a corner. At zero or below, the corner is not in front of
    // the eye and its divided position means nothing, so inFront turns the off-screen test off and
    // the plane is drawn.
    const double q = t.m[2] * px + t.m[5] * py + t.m[8];
    if (q <= 0) inFront = false;
    const double sx = (t.m[0] * px + t.m[3] * py + t.m[6]) / q, sy = (t.m[1] * px + t.m[4] * py + t.m[7]) / q;
    left = std::min(left, sx), right = std::max(right, sx), top = std::min(top, sy), bottom = std::max(bottom, sy);
  }
  if (inFront && (right < 0 || bottom < 0 || left > stage.width() || top > stage.height())) return;
  // The reference is held while drawContents runs, and a turned node inside this one adds its own
  // entry there. layers_ must therefore be a container whose references survive insertion.
  Layer& layer = layers_[&node];
  const std::uint64_t revision = node.subtreeRevision();
  // Id 0 marks an entry just made, with no layer yet. A changed revision means the kept pixels are
  // out of date, and the old layer is dropped before its replacement is drawn.
  if (layer.id == 0 || layer.revision != revision) {
    if (layer.id != 0) kc_layer_drop(layer.id);
    kc_layer_begin(0, 0, area.w * scale, area.h * scale);
    // Flat, the node's own units at `scale` pixels each, the area's corner at the layer's;
    // what may show is the layer, not the screen.
    const Projective flat{{scale, 0, 0, 0, scale, 0, -area.x * scale, -area.y * scale, 1}};
    const ui::Rect screenClip = clip_;
    clip_ = ui::Rect{0, 0, static_cast<float>(area.w * scale), static_cast<float>(area.h * scale)};
    drawContents(stage, node, flat, 1);
    // Put back before anything else is drawn, because the nodes that follow are tested against the
    // screen's clip, not the layer's.
    clip_ = screenClip;
    layer.id = kc_layer_keep();
    layer.revision = revision;
  }
  layer.used = draws_;
  // Opacity is given here and not drawn into the layer, so a fade can reuse the kept pixels.
  kc_layer_project(layer.id, t.m.data(), area.x, area.y, area.w, area.h, scale, opacity);
}

// Draws in paint order: the node's own content, its field, the face shown, then the children,
// later ones on top. The mask holds for all of them.
void CanvasRenderer::drawContents(const ui::Stage& stage, const ui::Node& node, const Projective& t, float opacity) {
  const ui::Node* mask = node.mask();
  const ui::Rect outerClip = clip_;
  if (mask) {
    kc_save();
    setTransform(t);
    kc_path_begin();
    ui::Rect shapes{0, 0, 0, 0};
    bool any = false;
    // Just the mask's shapes count, placed by this node's transform; texts and pictures in it are
    // passed over. A mask without shapes leaves an empty path, which clips everything away.
    for (const ui::Drawable& d : mask->content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) {
        pathOf(*s);
        shapes = any ? shapes.united(s->box()) : s->box();
        any = true;
      }
    }
    kc_path_clip();
    // clip_ is the bounding box of the mask, used for skipping nodes, while the canvas clips to
    // the exact path. With perspective it is left as it was, which skips fewer nodes but hides
    // none wrongly.
    if (t.affine()) {
      const ui::Transform affine{static_cast<float>(t.m[0]), static_cast<float>(t.m[1]), static_cast<float>(t.m[3]),
                                 static_cast<float>(t.m[4]), static_cast<float>(t.m[6]), static_cast<float>(t.m[7])};
      const ui::Rect m = affine.map(shapes);
      const float l = std::max(clip_.x, m.x), tp = std::max(clip_.y, m.y);
      const float r = std::min(clip_.right(), m.right()), b = std::min(clip_.bottom(), m.bottom());
      // Where the mask and the clip do not meet, the sizes are held at 0 instead of going
      // negative.
      clip_ = ui::Rect{l, tp, std::max(0.0f, r - l), std::max(0.0f, b - tp)};
    }
  }
  if (!node.content.empty() || node.field()) {
    // Transform and alpha are set again for each node, since nodes drawn before leave their own
    // values on the canvas.
    setTransform(t);
    kc_alpha(opacity);
    for (const ui::Drawable& d : node.content) {
      if (const auto* s = std::get_if<ui::Shape>(&d)) {
        drawShape(*s);
      } else if (const auto* text = std::get_if<ui::Text>(&d)) {
        drawText(*text);
      } else {
        drawBitmap(std::get<ui::Bitmap>(d));
      }
    }
    if (const ui::TextField* field = node.field()) {
      const ui::Text& s = field->style;
      kc_field(field->shown().c_str(), s.size, s.role == ui::FontRole::Bold, rgba(s.color), static_cast<int>(s.align),
               s.box.x, s.box.y, s.box.w, s.box.h, field->focused);
    }
  }
  if (const ui::Node* face = node.shownFace()) drawNode(stage, *face, t, opacity, true);
  for (const auto& child : node.children()) drawNode(stage, *child, t, opacity, false);
  // The canvas state is restored after the children, so that the mask covers them too; clip_ goes
  // back with it to keep the two in step for the next sibling.
  if (mask) kc_restore();
  clip_ = outerClip;
}

}  // namespace runtime::web
