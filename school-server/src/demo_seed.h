// The demo school: two classrooms of thirty students, four staff, parents with accounts and
// linked cards, canteen spending, two terms of attendance, habits, classroom day records,
// drawn pictures and linking codes.
#pragma once

#include <filesystem>

#include "clock.h"
#include "store.h"

namespace school {

// Fills an empty store with the demo school, dated around the clock's today, and writes its
// pictures below `dataDir`. A store that holds anything is left as it is. True when seeded.
bool seedDemoSchool(Store& store, const Clock& clock, const std::filesystem::path& dataDir);

}  // namespace school
