// The operator's class sheet: a linking code for each student of a class, printed.
#pragma once

#include <functional>
#include <optional>

#include "admin_command.h"
#include "clock.h"
#include "store.h"

namespace school {

extern const char* const kCodesUsage;

// admin codes --db DB --data DIR --class P.4/1 [--out SHEET.pdf|SHEET.png] [--expires-in S];
// `clockOf` gives the school's clock for the opened store (none: refused, already told).
int adminCodes(const CommandOptions& o, const std::function<std::optional<SchoolClock>(Store&)>& clockOf);

}  // namespace school
