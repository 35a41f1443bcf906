// Web Push messages: payload encryption (RFC 8291, aes128gcm), VAPID tokens (RFC 8292) and
// the subscription a device registers as its push token.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace school {

// Unpadded base64url (RFC 4648 §5); decoding also takes padding and refuses other letters.
std::string base64Url(std::string_view bytes);
std::optional<std::string> fromBase64Url(std::string_view text);

// A device's Web Push subscription, as it sends it for its push token: a JSON object
// {"endpoint": URL, "p256dh": base64url of the uncompressed P-256 key, "auth": base64url of
// the 16-byte secret}.
struct PushSubscription {
  std::string endpoint;
  std::string p256dh;  // 65 bytes
  std::string auth;    // 16 bytes
};
std::optional<PushSubscription> parseSubscription(std::string_view token);

// A P-256 key pair; the private key never leaves it except as `privateScalar` for the store.
class EcKey {
 public:
  static EcKey generate();
  // From the 32-byte private scalar; nothing for a scalar that is no key.
  static std::optional<EcKey> fromPrivate(std::string_view scalar);
  EcKey(EcKey&&) noexcept;
  EcKey& operator=(EcKey&&) noexcept;
  ~EcKey();

  std::string publicPoint() const;  // 65 bytes, uncompressed
  std::string privateScalar() const;
  // The ECDH secret with a peer's uncompressed public point; nothing for a bad point.
  std::optional<std::string> agree(std::string_view peerPoint) const;
  // ES256 over `data`: r and s, 32 bytes each (JWS form).
  std::string signEs256(std::string_view data) const;

 private:
  struct Impl;
  explicit EcKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The aes128gcm body for one record: salt, record size, the sender's public key, then the
// sealed plaintext. `sender` and `salt` are fresh per message; tests pass fixed ones.
std::string encryptPushPayload(std::string_view plaintext, const PushSubscription& to, const EcKey& sender,
                               std::string_view salt);

// The plaintext of an aes128gcm body sealed for the holder of `receiver` and `authSecret`;
// nothing when it does not open.
std::optional<std::string> decryptPushPayload(std::string_view body, const EcKey& receiver,
                                              std::string_view authSecret);

// The Authorization header value "vapid t=JWT, k=KEY" for a push service's origin.
std::string vapidAuthorization(const EcKey& key, std::string_view audience, int64_t expires, std::string_view subject);

// "https://host[:port]" of an endpoint URL; nothing for a URL without scheme and host.
std::optional<std::string> originOf(std::string_view url);

// ES256 verification of a JWS signature (r || s) by an uncompressed public point.
bool verifyEs256(std::string_view publicPoint, std::string_view data, std::string_view signature);

}  // namespace school
