// Screen: one main screen as the shell sees it: its code, its panel, open, leave, re-lay.
#pragma once

#include "platform/display/node.h"

namespace kelo {

class Screen {
 public:
  virtual ~Screen() = default;

  // The screen code of MList and nowM (1 dashboard, 2 cards, ..., 100 profile).
  virtual int code() const = 0;
  // The screen's root object on the stage ("dash", "card", ...).
  virtual ui::Node& panel() const = 0;
  // The open operation (DASHINI, CARDINI, ...).
  virtual void open() = 0;
  // Slides out and hides (DASHout, ...).
  virtual void leave() = 0;
  // The settle for a new stage size (DASHresize, ...).
  virtual void relay() = 0;
};

}  // namespace kelo
