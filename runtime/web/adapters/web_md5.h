// WebMd5: the Md5 port on the page's MD5 library (blueimp-md5, loaded beside the app).
#pragma once

#include "platform/md5.h"

namespace runtime::web {

class WebMd5 : public platform::Md5 {
 public:
  // The library digests the UTF-8 bytes of a text: `text` is taken as UTF-8, as the app's
  // texts are.
  std::string hex(std::string_view text) override;
};

}  // namespace runtime::web
