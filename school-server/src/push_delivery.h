// The delivery worker: sends the push outbox's messages by Web Push, from any process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "clock.h"
#include "store.h"
#include "web_push.h"

namespace school {

struct PushSettings {
  // The VAPID subject: how a push service reaches the school's operator.
  std::string subject = "mailto:operator@school.invalid";
  // How long a claimed message stays with this process before another may take it over.
  int claimSeconds = 60;
  int timeToLiveSeconds = 24 * 3600;
  int timeoutSeconds = 5;
  int batch = 10;
  int maxAttempts = 8;
};

// What became of one message.
enum class PushOutcome { Delivered, Retry, Gone, Refused };

// The school's VAPID key pair, made once and kept in the store (meta); every process reads
// the same one.
EcKey schoolVapidKey(Store& store);

class PushDelivery {
 public:
  PushDelivery(Store& store, const Clock& clock, PushSettings settings);
  ~PushDelivery();
  PushDelivery(const PushDelivery&) = delete;
  PushDelivery& operator=(const PushDelivery&) = delete;

  // Delivers in a thread of its own until stop() or destruction.
  void start();
  void stop();
  // Claims the due messages and sends them; how many it claimed. Once stopping it sends no
  // more: what it claimed and did not send waits for its claim to run out.
  int deliverDue();

 private:
  PushOutcome send(const PushMessage& m);

  Store& store_;
  const Clock& clock_;
  PushSettings settings_;
  EcKey vapid_;
  std::string claimant_;
  uint64_t batches_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
};

// True for an endpoint the worker may POST to: https, or plain http on loopback only (a
// test receiver).
bool deliverableEndpoint(const std::string& endpoint);

}  // namespace school
