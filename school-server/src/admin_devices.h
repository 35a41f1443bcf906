// The operator's device commands: list a person's devices, revoke one.
#pragma once

#include "command_line.h"

namespace school {

// admin devices --db DB (--person ID | --account LOGIN | --card CARD)
int adminDevices(const Options& o);
// admin revoke --db DB DEVICE: signs the device out of its account.
int adminRevoke(const Options& o);

}  // namespace school
