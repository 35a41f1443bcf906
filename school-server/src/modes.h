// The App_Core.php mode table's entries and what its handlers (modes_*.cpp) share.
#pragma once

#include "mode_context.h"

namespace school {

using ModeHandler = Reply (*)(ModeContext&);

struct ModeEntry {
  int mode;
  Reach reach;  // asked of the access rule; refused with the mode's "-1" reply when not reached
  ModeHandler handler;
  ModeHandler refused;  // the mode's "-1" reply
};

// The entry of `mode`, or nullptr for an unknown mode.
const ModeEntry* findMode(int mode);

// Shared by the areas.
std::string updateText(const ModeContext& c);
// A stored day as "D Mon YYYY" in the request's language (Buddhist era in Thai).
std::string dateText(const ModeContext& c, int stored);
// A card's three display values joined by "¯".
std::string cardValues(const ModeContext& c, const Card& card);
// The entry a screen selects first among `entries` listed cards: "0", or "-1" for none.
std::string firstEntry(size_t entries);
// The student search record (fields joined by "]").
std::string studentRecord(const Student& s);

}  // namespace school
