// Biometric: the biometric check and the confirmation sheets that follow it.
#include "account/biometric.h"

#include <memory>

#include "shell/app_shell.h"

namespace kelo {

Biometric::Biometric(AppShell& appShell) : app(appShell) {
  app.ops.add("FACEID", [this] { FACEID(); });
  app.ops.add("FACEIDFunc", [this] { FACEIDFunc(); });
  app.ops.add("localAuth_authSuccessHandler", [this] { localAuth_authSuccessHandler(); });
  app.ops.add("localAuth_authFailedHandler", [this] { localAuth_authFailedHandler(); });
}

void Biometric::FACEID() {
  platform::Biometrics& bio = app.platform.biometrics;
  if (app.FACEIDON == 1 && bio.canAuthenticate()) {
    const std::string reason =
        app.LANG == 1 ? "กรุณายืนยันตัวตนก่อนดำเนินการขั้นตอนนี้" : "Confirm Authentication to continue";
    // Each request is answered once: one success opens one sheet.
    auto answered = std::make_shared<bool>(false);
    bio.authenticate(reason, [this, answered](bool success) {
      if (*answered) return;
      *answered = true;
      if (success) {
        localAuth_authSuccessHandler();
      } else {
        localAuth_authFailedHandler();
      }
    });
    return;
  }
  FACEIDFunc();
}

void Biometric::localAuth_authSuccessHandler() { FACEIDFunc(); }

void Biometric::localAuth_authFailedHandler() {}

void Biometric::FACEIDFunc() {
  const bool th = app.LANG == 1;
  switch (FACEIDAfter) {
    case 1:
      app.overlays.DIALOG_FUNC = "1→CARDDEL→" + FACEIDPARA + "¦";
      app.overlays.DIALOG_ACTION(th ? "ลบบัตรที่ลงทะเบียนไว้" : "Remove linked card",
                                 th ? "คุณแน่ใจที่จะลบบัตรนี้หรือไม่?" : "Are you sure to remove this card?",
                                 th ? "ปิด" : "Cancel", th ? "ยืนยันลบบัตรใบนี้|2" : "Confirm to remove|2");
      break;
    case 2:
    case 3:
    case 4:
      app.overlays.DIALOG_SOON();
      break;
    case 5:
      app.overlays.DIALOG_FUNC = "0→REMOVEACCOUNT→¦";
      app.overlays.DIALOG_ACTION(
          th ? "ลบบัญชีนี้ถาวร" : "Deactivate and remove your account",
          th ? "คุณแน่ใจที่จะลบบัญชีนี้หรือไม่? การลบบัญชีจะไม่สามารถกู้คืนข้อมูลได้"
             : "Are you sure to permanently remove your account?",
          th ? "ปิด" : "Cancel", th ? "ยืนยันที่จะลบบัญชีนี้|2" : "Confirm to remove|2");
      break;
    default:
      break;
  }
}

}  // namespace kelo
