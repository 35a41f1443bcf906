// WebDevice: the identifier kept in localStorage.
#include "web_device.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace runtime::web {
namespace {

// Gives the page a lasting identifier: the script reads or makes it in localStorage and returns it
// as malloc'd UTF-8, which keptVendorId copies into a string and frees.
EM_JS(char*, kelo_kept_vendor_id, (), {
  const key = 'kelo.vendorId';
  let id = null;
  try {
    id = localStorage.getItem(key);
    if (!id) {
      id = crypto.randomUUID().toUpperCase();
      // If this throws, the id just made is still returned.
      localStorage.setItem(key, id);
    }
  } catch (e) {
    id = id || crypto.randomUUID().toUpperCase();  // storage refused: this visit's own
  }
  const size = lengthBytesUTF8(id) + 1;
  const at = _malloc(size);
  stringToUTF8(id, at, size);
  return at;
});

}  // namespace

std::string keptVendorId() {
  const std::unique_ptr<char, decltype(&std::free)> id(kelo_kept_vendor_id(), &std::free);
  return id.get();
}

}  // namespace runtime::web
