// A Web Push receiver on loopback: a push service and its device in one, that opens every
// message it is sent and keeps it, answering with a status the test chooses.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "web_push.h"

namespace school::testing {

struct ReceivedPush {
  std::string path;
  std::string ttl, urgency, encoding, authorization;
  std::string payload;  // empty when the body did not open
};

class PushReceiver {
 public:
  PushReceiver();
  ~PushReceiver();

  // The subscription JSON of a device whose endpoint ends in `name`.
  std::string token(const std::string& name) const;
  const EcKey& key() const { return key_; }
  // The status the next requests are answered with.
  void answer(int status) { status_ = status; }
  // How long each answer takes, as a busy push service's does.
  void delay(std::chrono::milliseconds each) { delayMs_ = static_cast<int>(each.count()); }
  // Waits until at least `count` messages arrived or `limit` passed; what arrived.
  std::vector<ReceivedPush> waitFor(size_t count, std::chrono::seconds limit = std::chrono::seconds(60));
  std::vector<ReceivedPush> received();

 private:
  EcKey key_;
  std::string auth_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> status_{201};
  std::atomic<int> delayMs_{0};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<ReceivedPush> received_;
};

}  // namespace school::testing
