// QrScanning: QR scanning and the verification of linking codes.
#include "device/scanner.h"

#include "shell/app_shell.h"

namespace kelo {

QrScanning::QrScanning(AppShell& appShell) : app(appShell) {
  app.ops.add("callqr", [this] { callqr(); });
  app.ops.add("callqrz", [this] { callqrz(); });
}

// The add-card slot (callqr) and the top bar's scan button (callqrz) start scanning; the
// scanner flow is not part of this build yet.
void QrScanning::callqr() {}

void QrScanning::callqrz() {}

}  // namespace kelo
