// WebMd5: one synchronous call into the library.
#include "web_md5.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace runtime::web {
namespace {

EM_JS(char*, kelo_md5_hex, (const char* text, int length), {
  const digest = md5(UTF8ToString(text, length));
  const size = lengthBytesUTF8(digest) + 1;
  const at = _malloc(size);
  stringToUTF8(digest, at, size);
  return at;
});

}  // namespace

// The script allocates the digest with malloc, so it is released with std::free, after the
// returned string has copied it.
std::string WebMd5::hex(std::string_view text) {
  const std::unique_ptr<char, decltype(&std::free)> digest(kelo_md5_hex(text.data(), static_cast<int>(text.size())),
                                                           &std::free);
  return digest.get();
}

}  // namespace runtime::web
