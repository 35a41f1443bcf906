// AppState: the reset of the user state.
#include "shell/app_state.h"

namespace kelo {

// Device facts, LANG and the server settings survive. THEME is reset too, and firstrun becomes 1,
// so a caller wanting another value sets it afterwards.
void AppState::CLEARINI() {
  nowM = 1;
  PARA.clear();
  MList.clear();
  THEME = 1;
  INI = 0;
  FBID.clear();
  Uname.clear();
  Ulname.clear();
  Uemail.clear();
  TOKEN.clear();
  USERN.clear();
  PWD.clear();
  FACEIDON = 1;
  LINEUID.clear();
  LINEDISPLAY.clear();
  LINEMSG.clear();
  SOCIALIMG.clear();
  DISPLAYNAME.clear();
  DISPLAYMSG.clear();
  MD5PWD.clear();
  pfing = 0;
  pfer = 0;
  tmpnowM = -1;
  firstrun = 1;
}

}  // namespace kelo
