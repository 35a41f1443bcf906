// The demo school: two classrooms of thirty students, four staff, parents with accounts and
// linked cards, canteen spending, two terms of attendance, habits, classroom day records,
// drawn pictures and linking codes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "clock.h"
#include "store.h"

namespace school {

// Fills an empty store with the demo school, dated around the clock's today, and writes its
// pictures below `dataDir`; the school keeps `timeZone`. A store that holds anything is left
// as it is. True when seeded.
bool seedDemoSchool(Store& store, const Clock& clock, const std::filesystem::path& dataDir,
                    const std::string& timeZone = kDefaultTimeZone);

// The lines of the social accounts file (the accounts the app's simulated Facebook and LINE
// sheets offer): every identity of the stand-ins, its picture at `serverUrl`'s stand-ins.
std::vector<std::string> demoSocialAccounts(Store& store, const std::string& serverUrl);

}  // namespace school
