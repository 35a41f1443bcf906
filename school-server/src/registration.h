// APP_Reg.php messages: device and account registration, the social picture hand-over and
// the push token.
#pragma once

#include "mode_context.h"
#include "social_pictures.h"

namespace school {

// Tells the three messages apart by their fields and handles the one received; a social
// picture is taken from `socialPictures`.
Reply handleRegistration(ModeContext& c, const SocialPictures& socialPictures);

}  // namespace school
