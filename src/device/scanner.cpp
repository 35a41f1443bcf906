// QrScanning: QR scanning and the verification of linking codes.
#include "device/scanner.h"

#include "shell/app_shell.h"

namespace kelo {

QrScanning::QrScanning(AppShell& appShell) : app(appShell) {}

void QrScanning::callqr() {}

void QrScanning::callqrz() {}

}  // namespace kelo
