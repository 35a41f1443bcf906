// The operator's device commands: list a person's devices, revoke one.
#pragma once

#include "admin_command.h"

namespace school {

extern const char* const kDevicesUsage;
extern const char* const kRevokeUsage;

// admin devices --db DB (--person ID | --account LOGIN | --card CARD)
int adminDevices(const CommandOptions& o);
// admin revoke --db DB DEVICE: signs the device out of its account.
int adminRevoke(const CommandOptions& o);

}  // namespace school
