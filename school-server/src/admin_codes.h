// The operator's class sheet: a linking code for each student of a class, printed.
#pragma once

#include <functional>
#include <optional>

#include "command_line.h"
#include "clock.h"
#include "store.h"

namespace school {

// admin codes --db DB --data DIR --class P.4/1 [--out SHEET.pdf|SHEET.png] [--expires-in S];
// `clockOf` gives the school's clock for the opened store (none: refused, already told).
int adminCodes(const Options& o, const std::function<std::optional<SchoolClock>(Store&)>& clockOf);

}  // namespace school
