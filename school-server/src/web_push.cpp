// Web Push messages over OpenSSL: P-256 keys, ECDH, HKDF-SHA-256, AES-128-GCM and ES256.
#include "web_push.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>

#include <stdexcept>

#include "wire/json_member.h"
#include "wire/json_text.h"

namespace school {
namespace {

constexpr size_t kPointSize = 65;
constexpr size_t kScalarSize = 32;
constexpr size_t kSaltSize = 16;
constexpr size_t kAuthSize = 16;
constexpr size_t kTagSize = 16;
constexpr uint32_t kRecordSize = 4096;
constexpr size_t kHeaderSize = kSaltSize + 4 + 1 + kPointSize;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

template <typename T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* ptr) : p(ptr) {
    if (!p) throw std::runtime_error("OpenSSL allocation failed");
  }
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};
void freeBn(BIGNUM* b) { BN_clear_free(b); }
using Bn = Owned<BIGNUM, freeBn>;
using Group = Owned<EC_GROUP, EC_GROUP_free>;
using Point = Owned<EC_POINT, EC_POINT_free>;
using PkeyCtx = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using MdCtx = Owned<EVP_MD_CTX, EVP_MD_CTX_free>;
using CipherCtx = Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using Sig = Owned<ECDSA_SIG, ECDSA_SIG_free>;

void check(int ok, const char* what) {
  if (ok != 1) throw std::runtime_error(what);
}

std::string hmacSha256(std::string_view key, std::string_view data) {
  unsigned char out[32];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytes(data), data.size(), out, &size)) {
    throw std::runtime_error("HMAC failed");
  }
  return std::string(reinterpret_cast<char*>(out), size);
}

// HKDF-SHA-256 (RFC 5869) for outputs of at most one hash.
std::string hkdf(std::string_view salt, std::string_view ikm, std::string_view info, size_t length) {
  const std::string prk = hmacSha256(salt, ikm);
  std::string t(info);
  t += '\x01';
  return hmacSha256(prk, t).substr(0, length);
}

// A P-256 key from its parts: a public point alone, or with its private scalar.
EVP_PKEY* keyFrom(std::string_view point, const BIGNUM* scalar) {
  Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> build(OSSL_PARAM_BLD_new());
  check(OSSL_PARAM_BLD_push_utf8_string(build.p, OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0), "key group");
  check(OSSL_PARAM_BLD_push_octet_string(build.p, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()), "key point");
  if (scalar) check(OSSL_PARAM_BLD_push_BN(build.p, OSSL_PKEY_PARAM_PRIV_KEY, scalar), "key scalar");
  Owned<OSSL_PARAM, OSSL_PARAM_free> params(OSSL_PARAM_BLD_to_param(build.p));
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* key = nullptr;
  if (EVP_PKEY_fromdata_init(ctx.p) != 1 ||
      EVP_PKEY_fromdata(ctx.p, &key, scalar ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, params.p) != 1) {
    return nullptr;
  }
  return key;
}

// The uncompressed point of `scalar` on P-256, or nothing when the scalar is out of range.
std::optional<std::string> pointOf(const BIGNUM* scalar) {
  Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  if (BN_is_zero(scalar) || BN_cmp(scalar, EC_GROUP_get0_order(group.p)) >= 0) return std::nullopt;
  Point point(EC_POINT_new(group.p));
  check(EC_POINT_mul(group.p, point.p, scalar, nullptr, nullptr, nullptr), "point");
  std::string out(kPointSize, '\0');
  if (EC_POINT_point2oct(group.p, point.p, POINT_CONVERSION_UNCOMPRESSED, reinterpret_cast<unsigned char*>(out.data()),
                         out.size(), nullptr) != kPointSize) {
    throw std::runtime_error("point encoding");
  }
  return out;
}

// AES-128-GCM with the tag appended; opening gives nothing when the tag does not match.
std::string seal(std::string_view key, std::string_view nonce, std::string_view plaintext) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  check(EVP_EncryptInit_ex(ctx.p, EVP_aes_128_gcm(), nullptr, bytes(key), bytes(nonce)), "seal init");
  std::string out(plaintext.size() + kTagSize, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int n = 0, tail = 0;
  check(EVP_EncryptUpdate(ctx.p, o, &n, bytes(plaintext), static_cast<int>(plaintext.size())), "seal");
  check(EVP_EncryptFinal_ex(ctx.p, o + n, &tail), "seal final");
  check(EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTagSize, o + plaintext.size()), "seal tag");
  return out;
}

std::optional<std::string> open(std::string_view key, std::string_view nonce, std::string_view sealed) {
  if (sealed.size() < kTagSize) return std::nullopt;
  const size_t size = sealed.size() - kTagSize;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  check(EVP_DecryptInit_ex(ctx.p, EVP_aes_128_gcm(), nullptr, bytes(key), bytes(nonce)), "open init");
  std::string out(size, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int n = 0, tail = 0;
  check(EVP_DecryptUpdate(ctx.p, o, &n, bytes(sealed), static_cast<int>(size)), "open");
  std::string tag(sealed.substr(size));
  check(EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()), "open tag");
  if (EVP_DecryptFinal_ex(ctx.p, o + n, &tail) != 1) return std::nullopt;
  return out;
}

struct ContentKeys {
  std::string key;
  std::string nonce;
};

// RFC 8291 §3.3–3.4: the content key and nonce from the ECDH secret, the auth secret and both
// public keys.
ContentKeys contentKeys(std::string_view ecdh, std::string_view auth, std::string_view uaPublic,
                        std::string_view asPublic, std::string_view salt) {
  std::string keyInfo = "WebPush: info";
  keyInfo += '\0';
  keyInfo.append(uaPublic);
  keyInfo.append(asPublic);
  const std::string ikm = hkdf(auth, ecdh, keyInfo, 32);
  return ContentKeys{hkdf(salt, ikm, std::string("Content-Encoding: aes128gcm\0", 28), 16),
                     hkdf(salt, ikm, std::string("Content-Encoding: nonce\0", 24), 12)};
}

int base64UrlValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

}  // namespace

std::string base64Url(std::string_view in) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : in) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kLetters[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += kLetters[(acc << (6 - bits)) & 63];
  return out;
}

std::optional<std::string> fromBase64Url(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = base64UrlValue(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::optional<PushSubscription> parseSubscription(std::string_view token) {
  const auto endpoint = wire::jsonStringMember(token, "endpoint");
  const auto p256dh = wire::jsonStringMember(token, "p256dh");
  const auto auth = wire::jsonStringMember(token, "auth");
  if (!endpoint || !p256dh || !auth || !originOf(*endpoint)) return std::nullopt;
  auto point = fromBase64Url(*p256dh);
  auto secret = fromBase64Url(*auth);
  if (!point || point->size() != kPointSize || (*point)[0] != '\x04' || !secret || secret->size() != kAuthSize) {
    return std::nullopt;
  }
  return PushSubscription{*endpoint, std::move(*point), std::move(*secret)};
}

struct EcKey::Impl {
  EVP_PKEY* key = nullptr;
  std::string point;
  std::string scalar;
  ~Impl() {
    EVP_PKEY_free(key);
    OPENSSL_cleanse(scalar.data(), scalar.size());
  }
};

EcKey::EcKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EcKey::EcKey(EcKey&&) noexcept = default;
EcKey& EcKey::operator=(EcKey&&) noexcept = default;
EcKey::~EcKey() = default;

EcKey EcKey::generate() {
  for (;;) {
    std::string scalar(kScalarSize, '\0');
    Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    Bn n(BN_new());
    check(BN_priv_rand_range(n.p, EC_GROUP_get0_order(group.p)), "key generation");
    check(BN_bn2binpad(n.p, reinterpret_cast<unsigned char*>(scalar.data()), kScalarSize) == kScalarSize ? 1 : 0,
          "key generation");
    if (auto key = fromPrivate(scalar)) return std::move(*key);
  }
}

std::optional<EcKey> EcKey::fromPrivate(std::string_view scalar) {
  if (scalar.size() != kScalarSize) return std::nullopt;
  Bn n(BN_bin2bn(bytes(scalar), static_cast<int>(scalar.size()), nullptr));
  const auto point = pointOf(n.p);
  if (!point) return std::nullopt;
  auto impl = std::make_unique<Impl>();
  impl->key = keyFrom(*point, n.p);
  if (!impl->key) return std::nullopt;
  impl->point = *point;
  impl->scalar = std::string(scalar);
  return EcKey(std::move(impl));
}

std::string EcKey::publicPoint() const { return impl_->point; }
std::string EcKey::privateScalar() const { return impl_->scalar; }

std::optional<std::string> EcKey::agree(std::string_view peerPoint) const {
  if (peerPoint.size() != kPointSize) return std::nullopt;
  EVP_PKEY* peer = keyFrom(peerPoint, nullptr);
  if (!peer) return std::nullopt;
  Owned<EVP_PKEY, EVP_PKEY_free> ownedPeer(peer);
  PkeyCtx ctx(EVP_PKEY_CTX_new(impl_->key, nullptr));
  size_t size = 0;
  if (EVP_PKEY_derive_init(ctx.p) != 1 || EVP_PKEY_derive_set_peer(ctx.p, peer) != 1 ||
      EVP_PKEY_derive(ctx.p, nullptr, &size) != 1) {
    return std::nullopt;
  }
  std::string secret(size, '\0');
  if (EVP_PKEY_derive(ctx.p, reinterpret_cast<unsigned char*>(secret.data()), &size) != 1) return std::nullopt;
  secret.resize(size);
  return secret;
}

std::string EcKey::signEs256(std::string_view data) const {
  MdCtx ctx(EVP_MD_CTX_new());
  check(EVP_DigestSignInit(ctx.p, nullptr, EVP_sha256(), nullptr, impl_->key), "sign init");
  size_t size = 0;
  check(EVP_DigestSign(ctx.p, nullptr, &size, bytes(data), data.size()), "sign");
  std::string der(size, '\0');
  check(EVP_DigestSign(ctx.p, reinterpret_cast<unsigned char*>(der.data()), &size, bytes(data), data.size()), "sign");
  const unsigned char* at = bytes(der);
  Sig sig(d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(size)));
  std::string out(2 * kScalarSize, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  check(BN_bn2binpad(ECDSA_SIG_get0_r(sig.p), o, kScalarSize) == kScalarSize ? 1 : 0, "sign r");
  check(BN_bn2binpad(ECDSA_SIG_get0_s(sig.p), o + kScalarSize, kScalarSize) == kScalarSize ? 1 : 0, "sign s");
  return out;
}

bool verifyEs256(std::string_view publicPoint, std::string_view data, std::string_view signature) {
  if (signature.size() != 2 * kScalarSize || publicPoint.size() != kPointSize) return false;
  EVP_PKEY* key = keyFrom(publicPoint, nullptr);
  if (!key) return false;
  Owned<EVP_PKEY, EVP_PKEY_free> owned(key);
  Sig sig(ECDSA_SIG_new());
  BIGNUM* r = BN_bin2bn(bytes(signature), kScalarSize, nullptr);
  BIGNUM* s = BN_bin2bn(bytes(signature) + kScalarSize, kScalarSize, nullptr);
  if (ECDSA_SIG_set0(sig.p, r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return false;
  }
  unsigned char* der = nullptr;
  const int derSize = i2d_ECDSA_SIG(sig.p, &der);
  if (derSize <= 0) return false;
  MdCtx ctx(EVP_MD_CTX_new());
  const bool ok = EVP_DigestVerifyInit(ctx.p, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx.p, der, static_cast<size_t>(derSize), bytes(data), data.size()) == 1;
  OPENSSL_free(der);
  return ok;
}

std::string encryptPushPayload(std::string_view plaintext, const PushSubscription& to, const EcKey& sender,
                               std::string_view salt) {
  if (salt.size() != kSaltSize) throw std::invalid_argument("salt");
  if (plaintext.size() + 1 + kTagSize > kRecordSize) throw std::invalid_argument("push payload too long");
  const auto ecdh = sender.agree(to.p256dh);
  if (!ecdh) throw std::invalid_argument("subscription key");
  const std::string asPublic = sender.publicPoint();
  const ContentKeys keys = contentKeys(*ecdh, to.auth, to.p256dh, asPublic, salt);
  std::string padded(plaintext);
  padded += '\x02';  // the last record's delimiter, no padding
  std::string body(salt);
  body += static_cast<char>(kRecordSize >> 24);
  body += static_cast<char>((kRecordSize >> 16) & 0xFF);
  body += static_cast<char>((kRecordSize >> 8) & 0xFF);
  body += static_cast<char>(kRecordSize & 0xFF);
  body += static_cast<char>(kPointSize);
  body += asPublic;
  body += seal(keys.key, keys.nonce, padded);
  return body;
}

std::optional<std::string> decryptPushPayload(std::string_view body, const EcKey& receiver,
                                              std::string_view authSecret) {
  if (body.size() < kHeaderSize + kTagSize + 1 || static_cast<unsigned char>(body[20]) != kPointSize) {
    return std::nullopt;
  }
  const std::string_view salt = body.substr(0, kSaltSize);
  const std::string_view asPublic = body.substr(21, kPointSize);
  const auto ecdh = receiver.agree(asPublic);
  if (!ecdh) return std::nullopt;
  const ContentKeys keys = contentKeys(*ecdh, authSecret, receiver.publicPoint(), asPublic, salt);
  auto plain = open(keys.key, keys.nonce, body.substr(kHeaderSize));
  if (!plain) return std::nullopt;
  // Padding is zeros after the delimiter; the last record's delimiter is 2.
  while (!plain->empty() && plain->back() == '\0') plain->pop_back();
  if (plain->empty() || plain->back() != '\x02') return std::nullopt;
  plain->pop_back();
  return plain;
}

std::optional<std::string> originOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return std::nullopt;
  const size_t hostEnd = url.find_first_of("/?#", scheme + 3);
  const std::string_view origin = url.substr(0, hostEnd);
  if (origin.size() == scheme + 3) return std::nullopt;
  return std::string(origin);
}

std::string vapidAuthorization(const EcKey& key, std::string_view audience, int64_t expires, std::string_view subject) {
  const std::string header = base64Url(R"({"typ":"JWT","alg":"ES256"})");
  const std::string claims = base64Url(wire::jsonObject(
      {{"aud", wire::jsonString(audience)}, {"exp", std::to_string(expires)}, {"sub", wire::jsonString(subject)}}));
  const std::string signingInput = header + "." + claims;
  return "vapid t=" + signingInput + "." + base64Url(key.signEs256(signingInput)) +
         ", k=" + base64Url(key.publicPoint());
}

}  // namespace school
