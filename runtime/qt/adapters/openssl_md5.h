// OpenSslMd5: the Md5 port on OpenSSL libcrypto.
#pragma once

#include "platform/md5.h"

namespace runtime {

class OpenSslMd5 : public platform::Md5 {
 public:
  std::string hex(std::string_view text) override;
};

}  // namespace runtime
