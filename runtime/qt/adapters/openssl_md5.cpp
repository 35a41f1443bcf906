// OpenSslMd5: EVP digest, lower-case hexadecimal.
#include "openssl_md5.h"

#include <openssl/evp.h>

namespace runtime {

// Digests the bytes in one call and writes each as two characters, high nibble first, so 0xA7
// becomes "a7"; a failed digest gives an empty string.
std::string OpenSslMd5::hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace runtime
