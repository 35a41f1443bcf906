// dashboxmain: the wide dashboard tile with the card carousel; TileHolder keeps its position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/card_services.h"
#include "platform/display/node.h"
#include "platform/display/tweener.h"
#include "platform/timers.h"

namespace kelo {

struct AppState;
class Operations;
class Overlays;
class cardselect;

// The dashboard's tile holder. It outlives the tiles, so a rebuilt wide tile starts on the
// card that was current before.
class TileHolder : public ui::Node {
 public:
  TileHolder() : ui::Node("holder") {}
  int dashsecard = 0;
};

class dashboxmain : public ui::Node {
  AppState& state;
  CardServices cards;
  Overlays& overlays;
  Operations& ops;
  TileHolder& holder;
  ui::Stage& stage_;          // outlives the app: the tile may be destroyed with the stage's tree
  platform::Timers& timers_;  // outlives the app too

 public:
  dashboxmain(AppState& state, const CardServices& cards, Overlays& overlays, Operations& ops, TileHolder& holder);
  ~dashboxmain() override;
  std::string_view className() const override { return "dashboxmain"; }

  // Tile size. The carousel's centre line is x = kCentre; the tile's own origin lies
  // kCentre to the left of it.
  static constexpr float kCentre = 222;
  static constexpr float kWidth = 1018;
  static constexpr float kHeight = 920;
  static constexpr float kPitch = 1019;  // card slot spacing
  static constexpr float kStripY = 382;  // the card strip's fixed height
  // A card's width in the strip: as large as the band between the tile's title and its card
  // line allows, so that its face reads and its back's buttons take a finger on small phones.
  static constexpr float kCardWidth = 725;
  static constexpr float kDotPitch = 27;

  int code = 0;
  ui::Node& darea;
  ui::Node& l;
  ui::Node& txt1;
  ui::Node& txt2;
  ui::Node& txt3;
  ui::Node& dotplace;
  ui::Node& cardplace;
  ui::Node& addinfo;

  std::vector<std::string> VAL;
  int nowon = 0;
  int itemse = -1;
  float tmpMouseX = 0;
  ui::Node* btnobj = nullptr;
  int funcdo = -1;

  void showArtwork(int artwork);
  // Builds the carousel of `list` (six values a card, joined by "¯"); only type 1 builds.
  void INI(int type, const std::string& list);
  void CARDdown(ui::PointerEvent& event, int slot);
  void CARDup();
  void CARDresize();
  // Back-side button `number` of card `slot` pressed; its release runs btnUp. The strip
  // follows the finger from the press: a release after a swipe settles the carousel instead.
  void btndo(int slot, int number, const ui::PointerEvent& event);
  void btnUp();
  void CloseAllLight();

  // Cards in slot order, the add-card slot last.
  const std::vector<cardselect*>& slots() const { return slots_; }
  int cardCount() const { return static_cast<int>(VAL.size() / 6); }

 private:
  float stageScale() const;
  // Shows slot `nowon` as current: hint, caption, backs flipped back, dots.
  void showCurrent();
  void showSlot(int slot);

  // While the strip rests, the tile's mask shows one slot: the slots beyond the current one's
  // neighbours are made transparent, so that a frame passes them by without a walk of their
  // cards. Every slot shows again before the strip moves.
  void restStrip();
  void freeStrip();
  // Settles the strip at `x`, resting it when it arrives.
  void moveStrip(float x, ui::Ease ease);

  // A press held on the current card's code opens it large.
  void holdOnCode(const ui::PointerEvent& event, int slot);

  std::vector<cardselect*> slots_;
  int btnSlot_ = -1;
  platform::TimerId holdTimer_ = 0;
  bool codeShown_ = false;  // this press opened the code large: its release flips nothing
};

}  // namespace kelo
