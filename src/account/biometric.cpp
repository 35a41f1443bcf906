// Biometric: the biometric check and the confirmation sheets that follow it.
#include "account/biometric.h"

#include <memory>

#include "platform/platform.h"
#include "shell/app_shell.h"
#include "shell/dialog_texts.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

// An action sheet with one destructive option.
void removalSheet(AppShell& app, DialogUse use) {
  const DialogText& t = dialogText(use, app.LANG);
  app.overlays.DIALOG_ACTION(std::string(t.title), std::string(t.message), std::string(t.close),
                             std::string(t.action) + "|2");
}

}  // namespace

Biometric::Biometric(AppShell& appShell) : app(appShell) {
  app.ops.add("FACEID", [this] { FACEID(); });
  app.ops.add("FACEIDFunc", [this] { FACEIDFunc(); });
  app.ops.add("localAuth_authSuccessHandler", [this] { localAuth_authSuccessHandler(); });
  app.ops.add("localAuth_authFailedHandler", [this] { localAuth_authFailedHandler(); });
}

void Biometric::FACEID() {
  platform::Biometrics& bio = app.platform.biometrics;
  if (app.FACEIDON == 1 && bio.canAuthenticate()) {
    // Each request is answered once: one success opens one sheet.
    auto answered = std::make_shared<bool>(false);
    bio.authenticate(std::string(dialogText(DialogUse::Biometric, app.LANG).title), [this, answered](bool success) {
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
  switch (app.FACEIDAfter) {
    case 1:
      app.overlays.DIALOG_FUNC = "1→CARDDEL→" + app.FACEIDPARA + "¦";
      removalSheet(app, DialogUse::RemoveCard);
      break;
    case 2:
    case 3:
    case 4:
      app.overlays.DIALOG_SOON();
      break;
    case 5:
      app.overlays.DIALOG_FUNC = "0→REMOVEACCOUNT→¦";
      removalSheet(app, DialogUse::RemoveAccount);
      break;
    default:
      break;
  }
}

}  // namespace kelo
