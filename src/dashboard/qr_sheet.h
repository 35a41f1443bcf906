// QrSheet: a card's QR code shown large on a plain white sheet over the whole screen, for a
// school's scanner; a tap anywhere closes it.
#pragma once

#include "platform/image.h"
#include "shell/overlays.h"

namespace kelo {

struct AppState;

class QrSheet : public PopContent {
 public:
  static constexpr int kPopId = 40;  // the popup content's number
  // Held this long on a card's code, the press opens the sheet.
  static constexpr int kHoldMs = 500;

  QrSheet(const AppState& state, Overlays& overlays);
  std::string_view className() const override { return "QrSheet"; }

  // Opens the sheet with `code` (a QR picture, one pixel a module).
  void open(platform::ImagePtr code);
  void ini() override;
  void ClearBtn() override {}

 private:
  const AppState& state;
  Overlays& overlays;
  ui::Node& code_;
  platform::ImagePtr image_;
};

}  // namespace kelo
