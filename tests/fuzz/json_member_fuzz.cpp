// Fuzzes the Graph reply reader: no crash, and a found member survives being written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "wire/json_member.h"
#include "wire/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto email = wire::jsonStringMember(body, "email");
  if (!email) return 0;
  const auto again = wire::jsonStringMember(wire::jsonObject({{"email", wire::jsonString(*email)}}), "email");
  if (!again || *again != *email) std::abort();
  return 0;
}
