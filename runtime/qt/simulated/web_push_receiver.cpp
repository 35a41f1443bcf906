// The Web Push receiver: HTTP on loopback, ECDH P-256, HKDF-SHA-256 and AES-128-GCM (OpenSSL).
#include "web_push_receiver.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QTcpSocket>
#include <QUuid>

#include "wire/json_member.h"
#include "wire/json_text.h"

namespace runtime {
namespace {

// Receives encrypted push messages over loopback HTTP and passes their plain text to the app. The
// constructor makes a key pair, a shared secret and a random path, and `listen` must succeed
// before `subscription` can describe them to a sender. `serve` gathers a request and answers it,
// `open` decrypts its body as a single record, and `received` drops repeated ids before calling
// `onMessage`. Keys and path belong to one object, so a subscription does not carry over to the
// next.
constexpr qsizetype kMaxRequest = 16 * 1024;
// An uncompressed P-256 point: one format byte and two coordinates of 32 bytes.
constexpr size_t kPointSize = 65;
// Salt, record size, key id length and the sender's point as key id: 86 bytes, so the ciphertext
// starts at offset 86.
constexpr size_t kHeaderSize = 16 + 4 + 1 + kPointSize;
constexpr size_t kTagSize = 16;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string base64Url(std::string_view in) {
  return QByteArray(in.data(), static_cast<qsizetype>(in.size()))
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
      .toStdString();
}

std::string hmac(std::string_view key, std::string_view data) {
  unsigned char out[32];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes(data), data.size(), out, &size)) return {};
  return std::string(reinterpret_cast<char*>(out), size);
}

// HKDF-SHA-256 for outputs of at most one hash.
std::string hkdf(std::string_view salt, std::string_view ikm, std::string_view info, size_t length) {
  // The inner `hmac` extracts, the outer one makes the first expand block, whose counter byte is
  // 1. With only that block, `length` cannot exceed 32; the callers ask for 32, 16 and 12.
  std::string t(info);
  t += '\x01';
  return hmac(hmac(salt, ikm), t).substr(0, length);
}

// The caller owns the returned key and must free it; null means OpenSSL did not accept the point.
EVP_PKEY* publicKey(std::string_view point) {
  OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
  OSSL_PARAM_BLD_push_utf8_string(build, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
  OSSL_PARAM_BLD_push_octet_string(build, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_fromdata_init(ctx) != 1 || EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) key = nullptr;
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(build);
  return key;
}

// The value of a header line's `name` (case-insensitive) in a request head.
std::string headerValue(const QByteArray& head, const QByteArray& name) {
  // Splitting at `\n` leaves a `\r` on each line, which `trimmed` removes. `name` must be lower
  // case, since only the line's side is lowered; the first match wins.
  for (const QByteArray& line : head.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == name) return line.mid(colon + 1).trimmed().toStdString();
  }
  return {};
}

}  // namespace

// Owns the private key; `EVP_PKEY_free` accepts null, so a failed key generation needs no special
// case. `point` and `auth` hold raw bytes, not text.
struct WebPushReceiver::Keys {
  EVP_PKEY* key = nullptr;
  std::string point;
  std::string auth;
  ~Keys() { EVP_PKEY_free(key); }
};

WebPushReceiver::WebPushReceiver(AppThread& thread) : thread_(thread), keys_(std::make_unique<Keys>()) {
  // Failures are not reported here: the part concerned stays empty, and `listen` then refuses
  // because of its size.
  keys_->key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  unsigned char point[kPointSize];
  size_t size = 0;
  if (keys_->key && EVP_PKEY_get_octet_string_param(keys_->key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, point, sizeof point,
                                                    &size) == 1) {
    keys_->point.assign(reinterpret_cast<char*>(point), size);
  }
  unsigned char auth[16];
  if (RAND_bytes(auth, sizeof auth) == 1) keys_->auth.assign(reinterpret_cast<char*>(auth), sizeof auth);
  path_ = "/push/" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
  QObject::connect(&server_, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
  });
}

// Defined here because the `unique_ptr` needs the complete `Keys` to delete it.
WebPushReceiver::~WebPushReceiver() = default;

bool WebPushReceiver::listen() {
  if (keys_->point.size() != kPointSize || keys_->auth.size() != 16) return false;
  // Port 0 lets the system pick a free port, which `subscription` reads back.
  return server_.listen(QHostAddress::LocalHost, 0);
}

std::string WebPushReceiver::subscription() const {
  if (!server_.isListening()) return {};
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path_;
  return wire::jsonObject({{"endpoint", wire::jsonString(endpoint)},
                           {"p256dh", wire::jsonString(base64Url(keys_->point))},
                           {"auth", wire::jsonString(base64Url(keys_->auth))}});
}

void WebPushReceiver::serve(QTcpSocket* socket) {
  // Gathers the request across several reads. The lambda shares it and has the socket as context,
  // so the buffer goes when the socket does.
  auto buffer = std::make_shared<QByteArray>();
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
    buffer->append(socket->readAll());
    const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
    // The limit covers head and body together and comes before the test for a complete head, so a
    // head that never ends is refused too.
    if (buffer->size() > kMaxRequest) {
      socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    if (headEnd < 0) return;
    const QByteArray head = buffer->left(headEnd);
    bool ok = false;
    const qsizetype length = QByteArray::fromStdString(headerValue(head, "content-length")).toLongLong(&ok);
    // Waits until the whole body is in: with `headEnd` 200 and a length of 300, that takes 504
    // bytes.
    if (!ok || length < 0 || buffer->size() < headEnd + 4 + length) return;
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    // The space after the path makes it match whole; a longer path with the same beginning is not
    // ours.
    const bool ours = requestLine.startsWith("POST " + QByteArray::fromStdString(path_) + " ") &&
                      headerValue(head, "content-encoding") == "aes128gcm";
    const std::string payload = ours ? open(buffer->mid(headEnd + 4, length).toStdString()) : std::string();
    // Unknown paths are subscriptions this device never gave out: the push service's 404.
    socket->write(!ours             ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                  : payload.empty() ? "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                    : "HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    if (!payload.empty()) thread_.deliver([this, payload] { received(payload); });
  });
}

void WebPushReceiver::received(const std::string& payload) {
  const std::string id = wire::jsonStringMember(payload, "id").value_or("");
  // `insert` reports false for an id already in the set, so a resent message is passed on once. A
  // message without an id skips this check.
  if (!id.empty() && !seen_.insert(id).second) return;
  if (onMessage) onMessage(payload);
}

std::string WebPushReceiver::open(const std::string& body) const {
  // The shortest body is 86 + 16 + 1 = 103 bytes: header, tag and a lone delimiter. Byte 20, after
  // salt and record size, is the key id length.
  if (body.size() < kHeaderSize + kTagSize + 1 || static_cast<unsigned char>(body[20]) != kPointSize) return {};
  const std::string salt = body.substr(0, 16);
  const std::string sender = body.substr(21, kPointSize);
  EVP_PKEY* peer = publicKey(sender);
  if (!peer) return {};
  std::string ecdh(32, '\0');
  size_t ecdhSize = ecdh.size();
  EVP_PKEY_CTX* derive = EVP_PKEY_CTX_new(keys_->key, nullptr);
  const bool agreed = EVP_PKEY_derive_init(derive) == 1 && EVP_PKEY_derive_set_peer(derive, peer) == 1 &&
                      EVP_PKEY_derive(derive, reinterpret_cast<unsigned char*>(ecdh.data()), &ecdhSize) == 1;
  EVP_PKEY_CTX_free(derive);
  EVP_PKEY_free(peer);
  if (!agreed) return {};
  std::string keyInfo = "WebPush: info";
  // Appended separately, because a `\0` within the literal would end the string there.
  keyInfo += '\0';
  // Receiver first, then sender: the other end derives from the same order, and swapping them
  // would give different keys.
  keyInfo += keys_->point;
  keyInfo += sender;
  const std::string ikm = hkdf(keys_->auth, ecdh.substr(0, ecdhSize), keyInfo, 32);
  // The explicit length keeps the final zero byte: 27 characters plus `\0` make 28, and 24 for the
  // nonce below.
  const std::string cek = hkdf(salt, ikm, std::string("Content-Encoding: aes128gcm\0", 28), 16);
  // Used without mixing in a record number, which is right for the first record, number 0.
  const std::string nonce = hkdf(salt, ikm, std::string("Content-Encoding: nonce\0", 24), 12);

  const std::string sealed = body.substr(kHeaderSize);
  // At least 1, given the length check at the top.
  const size_t size = sealed.size() - kTagSize;
  std::string plain(size, '\0');
  std::string tag = sealed.substr(size);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, tail = 0;
  // The tag must be set before `EVP_DecryptFinal_ex`, which checks it; until then the bytes in
  // `plain` are unverified.
  const bool opened = EVP_DecryptInit_ex(ctx, EVP_aes_128_gcm(), nullptr, bytes(cek), bytes(nonce)) == 1 &&
                      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, bytes(sealed),
                                        static_cast<int>(size)) == 1 &&
                      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
                      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!opened) return {};
  // Zero padding follows the last record's delimiter, 2.
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  // A delimiter of 1 would mean that more records follow, so such a body is refused.
  if (plain.empty() || plain.back() != '\x02') return {};
  // For example `hi`, 2, 0, 0 has lost its zeros above and loses the 2 here, leaving `hi`.
  plain.pop_back();
  return plain;
}

}  // namespace runtime
