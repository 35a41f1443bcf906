// Screens: the table of main screens.
#include "shell/screens.h"

#include <algorithm>
#include <cassert>

namespace kelo {

void Screens::add(Screen& screen) {
  // The check exists in debug builds only; with a repeated code find() would return the screen
  // added first.
  assert(!find(screen.code()) && "two screens with one code");
  // Only the address is kept, so a screen must outlive its use through the table.
  screens_.push_back(&screen);
}

void Screens::addPending(int code) {
  // Marking a code twice keeps one entry.
  if (!pending(code)) pending_.push_back(code);
}

Screen* Screens::find(int code) const {
  for (Screen* s : screens_) {
    if (s->code() == code) return s;
  }
  return nullptr;
}

bool Screens::pending(int code) const { return std::find(pending_.begin(), pending_.end(), code) != pending_.end(); }

void Screens::leaveAll() const {
  for (Screen* s : screens_) s->leave();
}

void Screens::relayAll() const {
  for (Screen* s : screens_) s->relay();
}

}  // namespace kelo
