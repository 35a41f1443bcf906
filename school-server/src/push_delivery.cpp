// The delivery worker: claim, encrypt, POST (RFC 8030) and settle each message.
#include "push_delivery.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <algorithm>
#include <cstdio>

#include "crypto.h"
#include "wire/json_text.h"

namespace school {
namespace {

// Drains the push outbox on a background thread. The loop in start() calls deliverDue(), which
// claims a batch, passes its messages to send() and settles each by the outcome that comes back.
// send() encrypts the payload, signs the request with the school's key and maps the HTTP answer to
// an outcome. Claims in the store keep workers apart, while mutex_, wake_ and stopping_ serve to
// end the thread promptly.
constexpr const char* kVapidKey = "vapid_private_key";
constexpr int64_t kFirstRetrySeconds = 5;
constexpr int64_t kLastRetrySeconds = 3600;

struct Endpoint {
  std::string scheme, host, origin, path;
};

// The path is cut off by the origin's length, so originOf() must return a prefix of the url.
std::optional<Endpoint> splitEndpoint(const std::string& url) {
  const auto origin = originOf(url);
  if (!origin) return std::nullopt;
  const size_t scheme = origin->find("://");
  Endpoint e{origin->substr(0, scheme), origin->substr(scheme + 3), *origin, url.substr(origin->size())};
  if (e.path.empty()) e.path = "/";
  return e;
}

// The host without its port; an IPv6 literal keeps its brackets.
std::string hostName(const std::string& hostPort) {
  // Cutting at the first colon would break an IPv6 literal: "[::1]:8080" must give "[::1]". With
  // no closing bracket npos + 1 wraps to 0, and loopback() rejects the empty host.
  if (!hostPort.empty() && hostPort[0] == '[') return hostPort.substr(0, hostPort.find(']') + 1);
  return hostPort.substr(0, hostPort.find(':'));
}

// Loopback by name or by address literal only: "127.0.0.1.example.net" is somebody's host.
bool loopback(const std::string& host) {
  in_addr v4{};
  return host == "localhost" || host == "[::1]" ||
         (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127);
}

std::string payloadOf(const PushMessage& m) {
  return wire::jsonObject({{"id", wire::jsonString(std::to_string(m.id))},
                           {"kind", wire::jsonString(m.kind)},
                           {"title", wire::jsonString(m.title)},
                           {"body", wire::jsonString(m.body)},
                           {"screen", wire::jsonString(std::to_string(m.screen))}});
}

std::string randomBytes(size_t n) {
  const std::string hex = randomHex(n);
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

bool deliverableEndpoint(const std::string& endpoint) {
  const auto e = splitEndpoint(endpoint);
  if (!e) return false;
  return e->scheme == "https" || (e->scheme == "http" && loopback(hostName(e->host)));
}

EcKey schoolVapidKey(Store& store) {
  // A fresh key is generated on every call but is kept only when the store holds none yet; the
  // value read back is the one used, even by the process that offered its own.
  const std::string kept = store.metaOnce(kVapidKey, base64Url(EcKey::generate().privateScalar()));
  const auto scalar = fromBase64Url(kept);
  auto key = scalar ? EcKey::fromPrivate(*scalar) : std::nullopt;
  if (!key) throw std::runtime_error("the store's push key is damaged");
  return std::move(*key);
}

PushDelivery::PushDelivery(Store& store, const Clock& clock, PushSettings settings)
    : store_(store),
      clock_(clock),
      settings_(std::move(settings)),
      vapid_(schoolVapidKey(store)),
      claimant_(randomHex(8)) {}

PushDelivery::~PushDelivery() { stop(); }

void PushDelivery::start() {
  thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // The lock is dropped while sending, so that stop() can set the flag in the middle of a
      // batch; deliverDue() checks it between messages. A round that throws leaves claimed at 0
      // and so waits before the next.
      lock.unlock();
      int claimed = 0;
      try {
        claimed = deliverDue();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "push delivery: %s\n", e.what());
      }
      lock.lock();
      // Other processes queue too, so the outbox is looked at again soon even when idle.
      if (claimed == 0) wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_.load(); });
    }
  });
}

void PushDelivery::stop() {
  {
    // Set under the lock, so that the change cannot fall between the worker's check of the flag
    // and its wait, where the wake-up would be lost.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int PushDelivery::deliverDue() {
  const int64_t now = clock_.now();
  // A claimant per batch, so that a batch reads back only the rows it claimed itself.
  const std::string claimant = claimant_ + "-" + std::to_string(++batches_);
  const auto messages = store_.claimPushes(claimant, now, now + settings_.claimSeconds, settings_.batch);
  for (const PushMessage& m : messages) {
    if (stopping_) break;
    switch (send(m)) {
      case PushOutcome::Delivered:
        store_.finishPush(m.id, claimant);
        break;
      case PushOutcome::Gone:
        store_.forgetPushSubscription(m.uid, m.token);
        break;
      case PushOutcome::Refused:
        store_.finishPush(m.id, claimant);
        break;
      case PushOutcome::Retry:
        if (m.attempts + 1 >= settings_.maxAttempts) {
          std::fprintf(stderr, "push message %lld given up after %d attempts\n", static_cast<long long>(m.id),
                       m.attempts + 1);
          store_.finishPush(m.id, claimant);
        } else {
          // Doubles from 5 seconds: attempts 0 waits 5, attempts 3 waits 40, and from 10 on the
          // cap of 3600 holds (5 << 10 is 5120). The shift stops at 20 so that it cannot overflow.
          // With the default of 8 attempts the longest wait is 5 << 6, or 320 seconds.
          const int64_t wait = std::min(kLastRetrySeconds, kFirstRetrySeconds << std::min(m.attempts, 20));
          store_.retryPush(m.id, claimant, clock_.now() + wait);
        }
        break;
    }
  }
  return static_cast<int>(messages.size());
}

PushOutcome PushDelivery::send(const PushMessage& m) {
  const auto subscription = parseSubscription(m.token);
  if (!subscription || !deliverableEndpoint(subscription->endpoint)) return PushOutcome::Refused;
  const auto endpoint = splitEndpoint(subscription->endpoint);
  // A new key pair and salt for each message: the content key and nonce derive from them, and
  // AES-GCM must not repeat a nonce under one key.
  const std::string body = encryptPushPayload(payloadOf(m), *subscription, EcKey::generate(), randomBytes(16));
  const int64_t expires = clock_.now() + 12 * 3600;
  httplib::Client client(endpoint->origin);
  client.set_connection_timeout(settings_.timeoutSeconds, 0);
  client.set_read_timeout(settings_.timeoutSeconds, 0);
  client.set_write_timeout(settings_.timeoutSeconds, 0);
  const httplib::Headers headers = {
      {"TTL", std::to_string(settings_.timeToLiveSeconds)},
      {"Urgency", m.kind == "arrival" ? "high" : "normal"},
      {"Content-Encoding", "aes128gcm"},
      {"Authorization", vapidAuthorization(vapid_, endpoint->origin, expires, settings_.subject)}};
  const auto reply = client.Post(endpoint->path, headers, body, "application/octet-stream");
  // The endpoint is the subscription's capability: logs name its origin only.
  if (!reply) {
    std::fprintf(stderr, "push to %s failed: %s\n", endpoint->origin.c_str(),
                 httplib::to_string(reply.error()).c_str());
    // The service may have taken the message before its reply was lost, so a retry can deliver it
    // twice, with the same id.
    return PushOutcome::Retry;
  }
  const int status = reply->status;
  if (status >= 200 && status < 300) return PushOutcome::Delivered;
  if (status == 404 || status == 410) return PushOutcome::Gone;
  std::fprintf(stderr, "push to %s answered %d\n", endpoint->origin.c_str(), status);
  // Overload and server errors may pass; what is left, redirects included, is not tried again.
  if (status >= 500 || status == 429) return PushOutcome::Retry;
  return PushOutcome::Refused;
}

}  // namespace school
