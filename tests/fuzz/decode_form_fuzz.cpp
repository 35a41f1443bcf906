// Fuzzes reply decoding: no crash, and what decodes re-encodes to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (wire::urlDecode(wire::urlEncode(body)) != body) std::abort();
  const auto form = wire::decodeForm(body);
  if (!form || form->empty()) return 0;
  for (const auto& [name, value] : form->fields()) {
    if (form->get(name) != value) std::abort();  // names are unique after decoding
  }
  const auto again = wire::decodeForm(wire::encodeForm(form->fields()));
  if (!again || again->fields() != form->fields()) std::abort();
  return 0;
}
