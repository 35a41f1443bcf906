// Screens: the table of main screens. Each screen adds itself when it is constructed; menu
// switching, ALLOUT and the re-laying of screens are loops over it.
#pragma once

#include <vector>

#include "shell/screen.h"

namespace kelo {

class Screens {
 public:
  // Adds a screen; the table keeps the order of adding (the order in which screens leave).
  void add(Screen& screen);
  // Marks a code that opens nothing yet: choosing it shows the not-yet-open alert.
  void addPending(int code);

  Screen* find(int code) const;
  bool pending(int code) const;
  const std::vector<Screen*>& all() const { return screens_; }

  // Every screen leaves, in table order.
  void leaveAll() const;
  // Every screen settles for a new stage size, in table order.
  void relayAll() const;

 private:
  std::vector<Screen*> screens_;
  std::vector<int> pending_;
};

}  // namespace kelo
