// APP_Reg.php messages: device and account registration, the social picture hand-over and
// the push token.
#pragma once

#include "mode_context.h"

namespace school {

// Tells the three messages apart by their fields and handles the one received.
Reply handleRegistration(ModeContext& c);

}  // namespace school
