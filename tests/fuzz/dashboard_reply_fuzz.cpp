// Fuzzes the dashboard's reply: its tile codes and records, split and drawn (mode 1).
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input: the "dash" codes, a NUL, the "dashvar" records.
  kelo::fuzz::openScreenWithReply(1, 1, kelo::fuzz::reply(kelo::fuzz::bytes(data, size), {"dash", "dashvar"}));
  return 0;
}
