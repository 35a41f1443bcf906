// QrScanning: QR scanning and the verification of linking codes.
#pragma once

namespace kelo {

class AppShell;

class QrScanning {
 public:
  explicit QrScanning(AppShell& app);

  void callqr();
  void callqrz();

 private:
  AppShell& app;
};

}  // namespace kelo
