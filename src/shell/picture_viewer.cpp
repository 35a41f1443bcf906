// PictureViewer: build, open and close of the full-screen picture view.
#include "shell/picture_viewer.h"

#include <algorithm>

#include "platform/display/stage.h"
#include "platform/display/tweener.h"
#include "shell/app_state.h"
#include "shell/layout.h"
#include "shell/overlays.h"
#include "shell/picture_loads.h"
#include "shell/text_art.h"
#include "shell/theme.h"
#include "shell/tween_props.h"

namespace kelo {
namespace {

// Shows one picture full screen over the stage, scaled to fit, with a title and a close button.
// open() picks the picture, or a box whose load is still running, and build() creates a fresh node
// tree from the stored picture, texts and waiting flag. When an awaited load settles, relay()
// rebuilds that tree at its current opacity. opening_ numbers the openings so that late callbacks
// can tell they are outdated, and release() is the one place that removes the tree.
constexpr ui::Color kBackdrop = ui::Color::rgb(0x111111);
constexpr ui::Color kOnBackdrop = ui::Color::rgb(0xFFFFFF);
constexpr ui::Color kQuiet = ui::Color::rgb(0xD6D6D6);       // 13:1 on the backdrop
constexpr ui::Color kButton = ui::Color::rgb(0x3A3A3A);      // white text on it: 11:1
constexpr ui::Color kButtonDown = ui::Color::rgb(0x5A5A5A);  // pressed: white text 7:1
constexpr float kMargin = 40;                                // design units
constexpr int kFadeFrames = 20;

}  // namespace

PictureViewer::PictureViewer(AppState& appState, ui::Stage& appStage, ui::Tweener& tweener, Layout& shellLayout,
                             Overlays& shellOverlays, ui::Node& pfButton, PictureLoads& loads)
    : state(appState),
      stage(appStage),
      tween(tweener),
      layout(shellLayout),
      overlays(shellOverlays),
      pf(pfButton),
      loads_(loads) {}

// Removes the node tree and its tween, whose callbacks hold `this`.
PictureViewer::~PictureViewer() { release(); }

platform::ImagePtr PictureViewer::pictureOf(const ui::Node* box) {
  if (!box) return nullptr;
  // Returns the first bitmap with a real size; bitmaps without an image or with a zero side are
  // passed over.
  for (const ui::Drawable& d : box->content) {
    if (const auto* b = std::get_if<ui::Bitmap>(&d); b && b->image && b->image->width > 0 && b->image->height > 0) {
      return b->image;
    }
  }
  return nullptr;
}

void PictureViewer::open(std::initializer_list<const ui::Node*> boxes, const Texts& texts) {
  platform::ImagePtr picture;
  const ui::Node* coming = nullptr;
  for (const ui::Node* box : boxes) {
    // The order of the boxes is their priority, but a finished picture in a later box wins over a
    // load still running in an earlier one. The wait is for the first loading box, and only if no
    // box has a picture.
    if ((picture = pictureOf(box))) break;
    if (!coming && box && loads_.loading(*box)) coming = box;
  }
  release();
  // A new number makes waits from earlier openings give up when their load settles.
  ++opening_;
  picture_ = picture;
  waiting_ = !picture && coming;
  texts_ = texts;
  build();
  node_->alpha = 0;
  tween.to(*node_, kFadeFrames, To().alpha(1.0f), ui::Ease::QuintOut);
  stage.markDirty();
  if (waiting_) {
    // Called after build() because the callback may run at once. If the load failed, pictureOf
    // gives null and the rebuilt view shows the empty text.
    loads_.whenSettled(*coming, [this, coming, opening = opening_] {
      if (opening != opening_ || !isOpen()) return;
      picture_ = pictureOf(coming);
      waiting_ = false;
      relay();
    });
  }
}

void PictureViewer::close() {
  // A second press during the fade-out is ignored.
  if (!node_ || closing_) return;
  closing_ = true;
  // Keeps a picture that arrives during the fade-out from rebuilding the view.
  ++opening_;
  overlays.Vibrate(1);
  tween.kill(*node_);
  tween.to(*node_, kFadeFrames, To().alpha(0.0f), ui::Ease::QuintIn, 0, [this] { release(); });
}

void PictureViewer::relay() {
  if (!isOpen()) return;
  // Carrying the opacity over avoids a flash: a view at 0.4 is rebuilt at 0.4 and goes on to 1.
  const float alpha = node_->alpha;
  release();
  build();
  node_->alpha = alpha;
  if (alpha < 1) tween.to(*node_, kFadeFrames, To().alpha(1.0f), ui::Ease::QuintOut);
}

void PictureViewer::release() {
  closing_ = false;
  if (!node_) return;
  ui::Node* gone = node_;
  // Cleared before the removal, so node_ does not point at a removed node; the tween is stopped
  // first because it still targets that node.
  node_ = nullptr;
  tween.kill(*gone);
  if (ui::Node* parent = gone->parent()) parent->remove(*gone);
  stage.markDirty();
}

void PictureViewer::build() {
  const platform::ImagePtr& picture = picture_;
  const Texts& texts = texts_;
  const bool th = state.LANG == 1;
  // A scale of zero or less falls back to 1, as the sizes below are divided by it.
  const float mul = state.MUL > 0 ? state.MUL : 1;
  node_ = &stage.root().addNode("picview");
  // The backdrop takes every press, so nothing under the viewer moves.
  ui::Node& back = node_->addNode("back");
  back.addRect({0, 0, state.W, state.H}, kBackdrop);
  back.onPress = [](ui::PointerEvent&) {};

  // The rest in design units.
  ui::Node& frame = node_->addNode("frame");
  frame.scaleX = frame.scaleY = mul;
  const float w = state.W / mul;
  const float h = state.H / mul;
  const float target = layout.minTarget();
  const float body = layout.pt(theme::kBodyPt);
  // The top row lines up with the top bar's picture button, below any notch.
  const ui::Rect button = pf.stageBounds();
  // The button's centre is converted from stage to design units, with pf.y used when it has no
  // drawn height. The lower bound keeps the row a margin below the top edge: a target of 100 puts
  // the centre at 90 or more.
  const float rowY = std::max((button.h > 0 ? button.y + button.h / 2 : pf.y) / mul, kMargin + target / 2);

  const float closeW = std::max(target, body * 5.5f);
  ui::Node& close = frame.addNode("close");
  close.x = w - kMargin - closeW;
  close.y = rowY - target / 2;
  close.addRect({0, 0, closeW, target}, kButton, target / 2);
  close.addText(th ? "ปิด" : "Close", {0, 0, closeW, target}, body, kOnBackdrop, ui::Align::Center, ui::FontRole::Bold);
  close.onPress = [this, &close](ui::PointerEvent&) {
    overlays.Vibrate(0);
    // Expects the button's rectangle to be its first drawing, so addRect must stay ahead of
    // addText.
    std::get<ui::Shape>(close.content.front()).fill = kButtonDown;
    stage.markDirty();
  };
  // `this->` is needed because the local node `close` hides the method.
  close.onRelease = [this](ui::PointerEvent&) { this->close(); };

  const float titleLeft = kMargin;
  art::textNode(frame, "title", th ? texts.titleTh : texts.titleEn,
                {titleLeft, rowY - target / 2, close.x - kMargin - titleLeft, target}, layout.pt(theme::kHeadingPt),
                kOnBackdrop, ui::Align::Left, ui::FontRole::Bold);

  // The space below the top row, less a margin at top and bottom: with rowY 90, target 100 and h
  // 2000 it starts at 180 and is 1780 high.
  const ui::Rect area{0, rowY + target / 2 + kMargin, w, h - (rowY + target / 2 + kMargin) - kMargin};
  if (!picture) {
    const std::string line =
        waiting_ ? (th ? "กำลังโหลดรูปภาพ…" : "Loading the picture…") : (th ? texts.emptyTh : texts.emptyEn);
    ui::Node& empty = art::textNode(frame, waiting_ ? "loading" : "empty", line,
                                    {kMargin, area.y, w - 2 * kMargin, area.h}, body, kQuiet, ui::Align::Center);
    std::get<ui::Text>(empty.content.front()).wrap = true;
    return;
  }
  const float pw = static_cast<float>(picture->width);
  const float ph = static_cast<float>(picture->height);
  // The smaller ratio shows the whole picture and may enlarge it: 1000 x 500 in an area of 2000 x
  // 1800 gets 2, not 3.6, and is then centred with 400 free above and below.
  const float scale = std::min(area.w / pw, area.h / ph);
  ui::Node& shown = frame.addNode("picture");
  shown.addBitmap(picture, {0, 0, pw, ph}).smoothing = true;
  shown.scaleX = shown.scaleY = scale;
  shown.x = area.x + (area.w - pw * scale) / 2;
  shown.y = area.y + (area.h - ph * scale) / 2;
}

}  // namespace kelo
