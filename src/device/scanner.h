// QrScanning: QR scanning, the routing of a scanned code, the verification of linking codes,
// and the move of a card's main link to this device that a verification may offer.
#pragma once

#include <string>

#include "wire/form.h"

namespace kelo {

class AppShell;

class QrScanning {
 public:
  explicit QrScanning(AppShell& app);

  // Press on the top bar's scan button.
  void callqrz();
  // Starts a scan; the outcome arrives later as an alert or through the give-habit panel.
  void callqr();
  void scanner_codeFoundHandler(const std::string& code);
  void scanner_stopHandler();
  // Routes QRINFO: a linking code to the server, a student code to the give-habit panel.
  void QRinfo();
  void verifycomplete(const wire::Form& reply);
  void REPLACEACCOUNT(const std::string& val);
  void replacecomplete(const wire::Form& reply);

  // The overlay artwork for a stage `width` pixels wide, in language `lang`.
  static std::string overlayFor(float width, int lang);

  std::string QRINFO;

 private:
  // Unrecognised-code alert.
  void unrecognised();
  // A card was linked or moved here: the success alert, then the configuration refresh that
  // reopens the dashboard or the card screen on card `index`.
  void linked(const std::string& id, const std::string& index);

  AppShell& app;
  bool listening_ = false;
};

}  // namespace kelo
