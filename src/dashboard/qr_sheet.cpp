// QrSheet: a card's QR code large on a plain white sheet.
#include "dashboard/qr_sheet.h"

#include <algorithm>

#include "shell/app_state.h"
#include "shell/overlays.h"
#include "shell/theme.h"

namespace kelo {

QrSheet::QrSheet(const AppState& appState, Overlays& shellOverlays)
    : PopContent("qrsheet"), state(appState), overlays(shellOverlays), code_(addNode("code")) {
  code_.touchable = false;
  onPress = [this](ui::PointerEvent&) { overlays.PopOff(); };
}

void QrSheet::open(platform::ImagePtr code) {
  if (!code || code->width <= 0) return;
  image_ = std::move(code);
  if (!overlays.popContent(kPopId)) return;
  overlays.PopOn(kPopId);
}

void QrSheet::ini() {
  // The sheet covers the screen (the popup panel sits at its centre, scaled by MUL); the code
  // takes four fifths of its shorter side, in whole pixels a module.
  const float mul = state.MUL > 0 ? state.MUL : 1;
  const float w = state.W / mul, h = state.H / mul;
  clearContent();
  addRect({-w / 2, -h / 2, w, h}, theme::kCard);
  code_.clearContent();
  if (!image_) return;
  const float modules = static_cast<float>(image_->width);
  const float pixels = std::max(modules, std::floor(0.8f * std::min(state.W, state.H) / modules) * modules);
  const float side = pixels / mul;
  ui::Bitmap& b = code_.addBitmap(image_, {-side / 2, -side / 2, side, side});
  b.smoothing = false;
}

}  // namespace kelo
