// Digests, password hashing and random tokens (OpenSSL libcrypto).
#pragma once

#include <string>
#include <string_view>

namespace school {

// Lower-case hexadecimal digests of the UTF-8 bytes of `text`.
std::string md5Hex(std::string_view text);
std::string sha256Hex(std::string_view text);

// The digest the client sends for a password: MD5 of the password in lower case with its
// first "@" removed.
std::string clientPasswordDigest(std::string_view password);

// PBKDF2-HMAC-SHA256 of `secret` with `salt`, as lower-case hex (32 bytes).
std::string pbkdf2Hex(std::string_view secret, std::string_view salt, int iterations);
inline constexpr int kPasswordIterations = 100000;

// `bytes` bytes from the CSPRNG as lower-case hex; throws when the generator fails.
std::string randomHex(size_t bytes);

// Compares without leaking the position of the first difference.
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace school
