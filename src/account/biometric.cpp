// Biometric: the biometric check and the confirmation sheets that follow it.
#include "account/biometric.h"

#include <memory>

#include "platform/platform.h"
#include "shell/app_state.h"
#include "shell/dialog_texts.h"
#include "shell/operations.h"
#include "shell/overlays.h"

namespace kelo {
namespace {

// An action sheet with one destructive option.
void removalSheet(const AppState& state, Overlays& overlays, DialogUse use) {
  const DialogText& t = dialogText(use, state.LANG);
  overlays.DIALOG_ACTION(std::string(t.title), std::string(t.message), std::string(t.close),
                         std::string(t.action) + "|2");
}

}  // namespace

Biometric::Biometric(AppState& appState, Operations& operations, Overlays& shellOverlays,
                     platform::Platform& platformPorts)
    : state(appState), ops(operations), overlays(shellOverlays), platform(platformPorts) {
  // These lambdas hold a bare `this`, so the object must outlive every call made through `ops`.
  ops.add("FACEID", [this] { FACEID(); });
  ops.add("FACEIDFunc", [this] { FACEIDFunc(); });
  ops.add("localAuth_authSuccessHandler", [this] { localAuth_authSuccessHandler(); });
  ops.add("localAuth_authFailedHandler", [this] { localAuth_authFailedHandler(); });
}

void Biometric::FACEID() {
  platform::Biometrics& bio = platform.biometrics;
  // When FACEIDON is not 1, or the device cannot authenticate, control falls through to FACEIDFunc
  // and the sheet opens without a check.
  if (state.FACEIDON == 1 && bio.canAuthenticate()) {
    // Each request is answered once: one success opens one sheet.
    auto answered = std::make_shared<bool>(false);
    bio.authenticate(std::string(dialogText(DialogUse::Biometric, state.LANG).title), [this, answered](bool success) {
      if (*answered) return;
      *answered = true;
      if (success) {
        localAuth_authSuccessHandler();
      } else {
        localAuth_authFailedHandler();
      }
    });
    // The sheet waits for the answer; without this return it would open while the check is still
    // running.
    return;
  }
  FACEIDFunc();
}

void Biometric::localAuth_authSuccessHandler() { FACEIDFunc(); }

// A failed check opens no sheet and leaves FACEIDAfter and FACEIDPARA as they were.
void Biometric::localAuth_authFailedHandler() {}

void Biometric::FACEIDFunc() {
  // FACEIDAfter is read once the answer has come, not when the check starts, so it must not change
  // in between. Values outside 1 to 5 open nothing.
  switch (state.FACEIDAfter) {
    case 1:
      // Set before the sheet opens. With FACEIDPARA "12" the string is "1→CARDDEL→12¦".
      overlays.DIALOG_FUNC = "1→CARDDEL→" + state.FACEIDPARA + "¦";
      removalSheet(state, overlays, DialogUse::RemoveCard);
      break;
    case 2:
    case 3:
    case 4:
      overlays.DIALOG_SOON();
      break;
    case 5:
      // AccountRemoval registers REMOVEACCOUNT without a parameter, so nothing stands between the
      // last arrow and ¦.
      overlays.DIALOG_FUNC = "0→REMOVEACCOUNT→¦";
      removalSheet(state, overlays, DialogUse::RemoveAccount);
      break;
    default:
      break;
  }
}

}  // namespace kelo
