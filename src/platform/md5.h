// Md5 port: RFC 1321 digest.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Md5 {
 public:
  virtual ~Md5() = default;
  // 32 lower-case hexadecimal digits of the digest of the bytes of `text`.
  virtual std::string hex(std::string_view text) = 0;
};

}  // namespace platform
