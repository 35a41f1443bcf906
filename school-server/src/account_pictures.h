// The profile and background pictures of an account. The devices name these pictures by
// their own identifiers, so a change reaches the name and the time-stamp of every device of
// the account, and each of them renews its cached copy at its next start.
#pragma once

#include <string>

#include "mode_context.h"
#include "store.h"

namespace school {

// Serves `bytes` as the slot's picture of every device of the context's account (of the
// device alone when it has none) and moves each device's stamp forward.
void replaceAccountPicture(ModeContext& c, PictureSlot slot, const std::string& bytes);
// Removes the slot's picture of every such device and moves each device's stamp forward.
void removeAccountPicture(ModeContext& c, PictureSlot slot);
// The context's device has joined account `accountId`: it takes each picture that another
// device of the account holds, with a stamp moved forward; it keeps its own where none does.
void joinAccountPictures(ModeContext& c, int64_t accountId);

}  // namespace school
