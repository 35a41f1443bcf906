// Digests, password hashing and random tokens.
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace school {
namespace {

// Turns the bytes that OpenSSL produces into lower-case hex text. Digests, derived keys and random
// bytes all pass through `toHex`, which writes two characters a byte, high half first, so 0xa7
// gives "a7". A digest, derivation or random call that does not return 1 throws, so its buffer is
// never used as a result.
std::string toHex(const unsigned char* data, size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

std::string digestHex(const EVP_MD* md, std::string_view text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), out, &size, md, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return toHex(out, size);
}

}  // namespace

std::string md5Hex(std::string_view text) { return digestHex(EVP_md5(), text); }
std::string sha256Hex(std::string_view text) { return digestHex(EVP_sha256(), text); }

std::string clientPasswordDigest(std::string_view password) {
  std::string lowered(password);
  // `tolower` accepts no negative value but EOF, so the byte is taken as unsigned.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const size_t at = lowered.find('@');
  // Only the first one goes: "P@ss@1" is hashed as "pss@1".
  if (at != std::string::npos) lowered.erase(at, 1);
  return md5Hex(lowered);
}

std::string pbkdf2Hex(std::string_view secret, std::string_view salt, int iterations) {
  unsigned char out[32];
  // The salt's characters are used as they stand; a hex salt is not decoded first.
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), sizeof out, out) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return toHex(out, sizeof out);
}

std::string randomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) {
    throw std::runtime_error("random generator failed");
  }
  return toHex(buf.data(), buf.size());
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
  // `CRYPTO_memcmp` reads the same number of bytes from both, so the lengths must agree first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace school
