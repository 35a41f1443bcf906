// The simulated push service's receiving end: a Web Push endpoint on loopback with the
// device's own P-256 key pair and auth secret, which opens each aes128gcm message itself.
#pragma once

#include <QTcpServer>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app_thread.h"

namespace runtime {

class WebPushReceiver {
 public:
  explicit WebPushReceiver(AppThread& thread);
  ~WebPushReceiver();
  WebPushReceiver(const WebPushReceiver&) = delete;
  WebPushReceiver& operator=(const WebPushReceiver&) = delete;

  // Starts listening on a free loopback port; false when it cannot.
  bool listen();
  // The subscription as the device registers it for its push token:
  // {"endpoint": URL, "p256dh": key, "auth": secret}, base64url; empty before listen().
  std::string subscription() const;
  // Runs on the app thread with each message's plaintext; a message id seen before is
  // dropped, so a message sent again after a sender's crash shows once.
  std::function<void(const std::string& payload)> onMessage;

  // The plaintext of an aes128gcm body sealed for this device; empty when it does not open.
  std::string open(const std::string& body) const;

 private:
  void serve(QTcpSocket* socket);
  void received(const std::string& payload);

  AppThread& thread_;
  struct Keys;
  std::unique_ptr<Keys> keys_;
  QTcpServer server_;
  std::string path_;
  std::set<std::string> seen_;
};

}  // namespace runtime
