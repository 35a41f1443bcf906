// WebQrEncoder: the library's modules, one byte each, to a black-on-white picture.
#include "web_qr_encoder.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "qr_picture.h"

namespace runtime::web {
namespace {

// The modules of the code, row by row (1 dark), after their count; null on failure.
EM_JS(std::uint8_t*, kelo_qr_modules, (const char* text, int* count), {
  try {
    qrcode.stringToBytes = qrcode.stringToBytesFuncs['UTF-8'];
    const code = qrcode(0, 'L');
    code.addData(UTF8ToString(text), 'Byte');
    code.make();
    const n = code.getModuleCount();
    const at = _malloc(n * n);
    for (let y = 0; y < n; ++y) {
      for (let x = 0; x < n; ++x) HEAPU8[at + y * n + x] = code.isDark(y, x) ? 1 : 0;
    }
    HEAP32[count >> 2] = n;
    return at;
  } catch (e) {
    return 0;
  }
});

}  // namespace

platform::ImagePtr WebQrEncoder::encode(const std::string& text) {
  if (text.empty()) return nullptr;
  int modules = 0;
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> dark(kelo_qr_modules(text.c_str(), &modules), &std::free);
  if (!dark || modules <= 0) return nullptr;
  return qrPicture(modules, kQuietZone, [&](int x, int y) { return dark.get()[y * modules + x] != 0; });
}

}  // namespace runtime::web
