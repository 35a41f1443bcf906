// Fuzzes the request gate's head parser: no crash, and a taken head lies within the bytes,
// ends at its blank line and names its Expect line inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "request_head.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto head = school::parseRequestHead(bytes);
  if (!head) {
    if (size >= school::kMaxHeadBytes || bytes.find("\r\n\r\n") != std::string_view::npos) std::abort();
    return 0;
  }
  if (head->refusal != 0) return 0;
  if (head->headLength > size || head->headLength > school::kMaxHeadBytes || head->headLength < 4) std::abort();
  if (bytes.substr(head->headLength - 4, 4) != "\r\n\r\n") std::abort();
  if (head->expectBegin > head->expectEnd || head->expectEnd > head->headLength) std::abort();
  if (head->path.empty() || head->path.front() == '?' || head->method.empty()) std::abort();
  return 0;
}
